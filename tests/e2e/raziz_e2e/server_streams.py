"""The sound server's sinks and playback streams, as pactl lists them (PipeWire's server answers it too)."""
from .check import expect
from .processes import wait_for

# How long the program keeps a silent stream playing before it rests, corked on the server (kRestAfterNs in
# audio/device/stream_policy.h).
REST_SECONDS = 15


def sink_names(sound):
    """{index: name} of the sinks on the server."""
    names = {}
    for line in sound.pactl("list", "short", "sinks").stdout.splitlines():
        fields = line.split("\t")
        if len(fields) > 1:
            names[fields[0]] = fields[1]
    return names


def sink_inputs(sound):
    """[{"index", "sink" (its name), "corked", "props"}] of the playback streams on the server."""
    names = sink_names(sound)
    streams, current, in_props = [], None, False
    for raw in sound.pactl("list", "sink-inputs").stdout.splitlines():
        line = raw.strip()
        if raw.startswith("Sink Input #"):
            current = {"index": raw.split("#", 1)[1].strip(), "sink": None, "corked": None, "props": {}}
            streams.append(current)
            in_props = False
        elif current is None:
            continue
        elif line.startswith("Sink:"):
            current["sink"] = names.get(line.split(":", 1)[1].strip())
        elif line.startswith("Corked:"):
            current["corked"] = line.split(":", 1)[1].strip() == "yes"
        elif line == "Properties:":
            in_props = True
        elif in_props and " = " in line:
            key, value = line.split(" = ", 1)
            current["props"][key] = value.strip('"')
        elif in_props and not raw.startswith("\t\t"):
            in_props = False
    return streams


def on_sink(sound, stream_index):
    """The index of the sink a playback stream is on, from one short listing (quick enough to poll)."""
    for line in sound.pactl("list", "short", "sink-inputs").stdout.splitlines():
        fields = line.split("\t")
        if len(fields) > 1 and fields[0] == stream_index:
            return fields[1]
    return None


def stream_of(sound, pid):
    """The one playback stream of process pid, or None."""
    mine = [s for s in sink_inputs(sound) if s["props"].get("application.process.id") == str(pid)]
    return mine[0] if len(mine) == 1 else None


def program_stream(sound, app):
    """The program's one playback stream, found by its process id."""
    stream = wait_for(lambda: stream_of(sound, app.process.pid), 5)
    expect(stream, "the program's stream is not on the server: %s" % sink_inputs(sound))
    return stream
