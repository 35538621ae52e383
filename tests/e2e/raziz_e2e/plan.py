"""Which checks run, and in which order: one list a group, read top to bottom as the run goes. A cell runs the
groups it names (session unless told), each whole and in the order of GROUPS, less what --only leaves out.
A check is written in the module of its behaviour and takes its place here; checks that build on the scene
the one before leaves (faults, security) stay together in their order."""
import sys

from . import (bands, dialogs, exits, faults, graph_rate, keyboard, levels, purity, screen_reader,
               screen_reader_identity, screens, seatless_wayland, security, sinks, sixteen_bit_sink, startup, underruns,
               whole_recording, windows_output, windows_render)
from .check import Check

# The session a user has with the program, then what it opens and how its sound holds up, then all that was
# heard, judged as a whole.
SESSION = [
    # Start-up and the main window.
    startup.starts,
    startup.client_area_holds_layout,
    startup.main_frame_placed,
    startup.main_icon,
    startup.names_its_menu_entry,
    startup.unknown_option,
    startup.no_display,
    startup.silent_and_green,
    # Each band on and off, 500 Hz to 3150 Hz.
    *bands.TOGGLES,
    # Typing, keys and the slider.
    bands.typed_frequency,
    keyboard.enter_in_field,
    keyboard.f6_between_strips,
    keyboard.lamp_hands_keys_on,
    keyboard.escape_does_nothing,
    keyboard.tab_stays_in_strip,
    levels.slider_keys,
    levels.slider_mouse,
    levels.thumb_after_out_of_range_field,
    levels.slider_by_screen_reader,
    levels.level_field,
    bands.waveforms,
    bands.several_bands,
    bands.double_click_is_two,
    # Help and About.
    dialogs.help_dialog,
    dialogs.about_dialog,
    dialogs.about_link,
    dialogs.main_close_box_with_help,
    dialogs.keyboard_back_after_dialogs,
    # A screen reader.
    screen_reader.screen_reader,
    screen_reader.screen_reader_hears_state,
    screen_reader.msaa_names,
    screen_reader_identity.spoken_application_name,
    # The two ways out, and how soon a fresh program sounds.
    exits.close_box_exit,
    exits.exit_item,
    screen_reader_identity.exit_by_screen_reader,
    seatless_wayland.starts_without_keyboard,
    bands.first_change_at_once,
    # The sound stream kept fed.
    underruns.no_underruns,
    underruns.underrun_reported,
    # What the program opens, under strace: the session first, the others read its trace.
    security.traced_session,
    security.links_fixed,
    security.no_network,
    security.writes_nothing,
    security.no_shell,
    security.images_from_own_folder,
    # The desktop's sound settings, and the stream resting while silent.
    sinks.follows_the_sound_settings,
    sinks.rests_when_silent,
    # The Windows sound output's own tests.
    windows_output.wasapi_stream,
    # raziz-render.exe and both programs' version resources.
    windows_render.render_to_any_folder,
    windows_render.version_resources,
    # All that was heard so far.
    whole_recording.session_recording,
    # The resolution of what reaches the server.
    purity.pure_sine,
    purity.dithered_directsound,
]

# The sound server going away under the program and coming back, and many dialogs: each builds on the scene
# the one before leaves.
FAULTS = [
    faults.two_bands,
    faults.open_descriptors,
    faults.server_killed,
    faults.answers_without_server,
    faults.five_presses,
    faults.server_back,
    faults.dialogs_leave_nothing,
    faults.ends_after_outage,
    faults.silent_start,
    faults.sound_arrives,
    faults.ends_after_late_server,
]

# Other screens (text sizes, densities, themes), run after the session's checks a screens cell picks.
SCREENS = [
    screens.strip_texts_whole,
    screens.dialog_texts_whole,
    screens.fixed_background_contrast,
    screens.far_triangle_by_mouse,
]

# A 44.1 kHz 16-bit sink beside the session's 48 kHz float one: the stream takes the sink's rate and format,
# dithered, and follows a move to it.
SINK16 = [
    sixteen_bit_sink.pure_sine_on_16_bits,
    sixteen_bit_sink.band_limited_on_16_bits,
    sixteen_bit_sink.reopens_when_moved,
]

# PipeWire's graph forced to another rate under a sounding tone: the stream follows it.
GRAPH_RATE = [
    graph_rate.follows_the_graph_rate,
]

GROUPS = {"session": SESSION, "faults": FAULTS, "screens": SCREENS, "sink16": SINK16, "graphrate": GRAPH_RATE}


def checks(groups=("session",), only=()):
    """(group, Check) of each check the groups hold, in the order they run; with `only`, those whose id or name
    contains one of its words. A group or a word that names nothing is an error: a cell would run without the
    checks it meant."""
    unknown = [g for g in groups if g not in GROUPS]
    if unknown:
        raise ValueError("no check group %s; the groups: %s" % (", ".join(unknown), ", ".join(GROUPS)))
    chosen = [(group, func.check) for group, funcs in GROUPS.items() if group in groups for func in funcs]
    if not only:
        return chosen
    unmatched = [o for o in only if not any(o in c.id or o in c.name for _, c in chosen)]
    if unmatched:
        raise ValueError("no check of %s is named by %s" % (", ".join(groups), ", ".join(unmatched)))
    return [(group, c) for group, c in chosen if any(o in c.id or o in c.name for o in only)]


def unlisted():
    """The checks a module of the package describes that no list holds: written, they would never run. Every
    check module is imported here (tests/e2e/import_rules.py holds to that), so all of them are loaded."""
    listed = {id(func) for funcs in GROUPS.values() for func in funcs}
    described = []
    for name, module in sorted(sys.modules.items()):
        if not name.startswith(__package__ + "."):
            continue
        for value in vars(module).values():
            for func in value if isinstance(value, list) else [value]:
                if isinstance(getattr(func, "check", None), Check) and id(func) not in listed:
                    described.append("%s.%s" % (module.__name__.rsplit(".", 1)[1], func.__name__))
    return described
