"""Desktop adapters: one module a desktop, and the table a cell's desktop is taken from by its name."""
from .wayland import Wayland
from .wine import Wine
from .x11 import X11

DESKTOPS = {adapter.name: adapter for adapter in (X11, Wayland, Wine)}
