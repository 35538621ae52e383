"""Sound-server adapters: one module a server, and the table a cell's server is taken from by its name."""
from .pipewire import PipeWire
from .pulseaudio import PulseAudio

SOUND_SERVERS = {adapter.name: adapter for adapter in (PulseAudio, PipeWire)}
