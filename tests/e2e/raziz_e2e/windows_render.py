"""raziz-render.exe under wine: a WAV file written into a folder whose name the system's ANSI code page cannot
spell, read back; and the version resources of both Windows programs."""
import array
import math
import re
import struct
import subprocess

from .check import check, expect

# Greek and Chinese: no single ANSI code page holds both, and a Western one (1252) neither.
FOLDER = "Δοκιμή 测试"
RATE, SECONDS, HZ, LEVEL = 48000, 0.5, 1000, 0.5
NICE = "-10"  # as the wine desktop runs its programs


def wine(run, exe, *args, timeout=120):
    """(status, standard output, standard error) of a Windows program run to its end. What it prints may be in
    the ANSI code page (a path it spoilt, say), so undecodable bytes are replaced."""
    # A UTF-8 locale, so that wine reads the Unix command line's bytes as the characters they are.
    env = run.work.environment(dict(run.program_env(), **run.desktop.program_env(), LC_ALL="C.UTF-8"))
    r = subprocess.run(["nice", "-n", NICE, "wine", str(exe), *args], env=env, capture_output=True,
                       timeout=timeout, start_new_session=True)
    return r.returncode, r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")


def dos_path(path):
    return "Z:" + str(path).replace("/", "\\")


def ansi_code_page(run):
    _, out, err = wine(run, "reg", "query", r"HKLM\System\CurrentControlSet\Control\Nls\CodePage", "/v", "ACP")
    m = re.search(r"ACP\s+REG_SZ\s+(\d+)", out)
    expect(m, "no ANSI code page in the prefix's registry: %s" % (out + err)[-500:])
    return int(m.group(1))


def wav_samples(data):
    """(rate, channels, format tag, samples as floats) of a WAV file's bytes."""
    expect(data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a RIFF WAVE file: %r" % data[:12])
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack_from("<HHI", body)
        elif tag == b"data":
            samples = array.array("f", body)
        at += 8 + size + (size & 1)
    expect(fmt is not None and samples is not None, "the WAV file lacks its fmt or data chunk")
    tag, channels, rate = fmt
    return rate, channels, tag, samples


def program_version(run, exe):
    status, out, err = wine(run, exe, "--version")
    expect(status == 0 and out.split(), "%s --version: status %s: %s" % (exe.name, status, err[-500:]))
    return out.split()[-1]


@check("raziz-render.exe writes a tone into a folder outside the ANSI code page, and it reads back whole",
       needs={"windows"}, deadline=180)
def render_to_any_folder(run):
    renderer = run.program.parent / "raziz-render.exe"
    expect(renderer.exists(), "%s is missing (scripts/build-windows)" % renderer)
    acp = ansi_code_page(run)
    try:
        FOLDER.encode("cp%d" % acp)
        expect(False, "code page %d spells %r: the check would prove nothing" % (acp, FOLDER))
    except (UnicodeEncodeError, LookupError):
        pass
    folder = run.work.path(FOLDER)
    folder.mkdir(exist_ok=True)
    wav = folder / "tone.wav"
    status, out, err = wine(run, renderer, "--seconds", str(SECONDS), "--tone", "%d:sine:%g" % (HZ, LEVEL),
                            "--wav", dos_path(wav))
    expect(status == 0, "exit status %s; it said: %s" % (status, (out + err)[-1000:]))
    expect(wav.exists(), "no file in %s: %s" % (folder, [p.name for p in folder.iterdir()]))

    rate, channels, tag, samples = wav_samples(wav.read_bytes())
    expect((rate, channels, tag) == (RATE, 2, 3), "rate %d, %d channels, format %d; wanted %d, 2, 3 (float)"
           % (rate, channels, tag, RATE))
    frames = len(samples) // 2
    expect(frames == int(RATE * SECONDS), "%d frames, wanted %d" % (frames, int(RATE * SECONDS)))
    left = samples[0::2]
    expect(list(left) == list(samples[1::2]), "the two channels differ")
    peak = max(abs(s) for s in left)
    # Rising zero crossings, one a period; the tone fades in over its first milliseconds, as it always does.
    rising = [i for i in range(1, frames) if left[i - 1] < 0 <= left[i]]
    hz = (len(rising) - 1) * RATE / (rising[-1] - rising[0]) if len(rising) > 1 else 0
    rms = math.sqrt(sum(s * s for s in left) / frames)
    run.figures["raziz-render.exe into %r (code page %d)" % (FOLDER, acp)] = (
        "%d frames, peak %.4f, rms %.4f, %d periods of %.2f Hz" % (frames, peak, rms, len(rising), hz))
    expect(abs(peak - LEVEL) < 0.01, "peak %.4f, wanted %.2f" % (peak, LEVEL))
    expect(abs(rms - LEVEL / math.sqrt(2)) < 0.01, "rms %.4f, wanted %.4f" % (rms, LEVEL / math.sqrt(2)))
    expect(len(rising) >= HZ * SECONDS * 0.98 and abs(hz - HZ) < 0.5,
           "%d periods of %.2f Hz, wanted about %d of %d Hz" % (len(rising), hz, HZ * SECONDS, HZ))


def version_strings(data):
    """The StringFileInfo values of a PE file's version resource, by key."""
    start = data.find("VS_VERSION_INFO".encode("utf-16-le"))
    expect(start >= 0, "no version resource")
    fixed = data.find(struct.pack("<I", 0xFEEF04BD), start)
    expect(fixed >= 0, "the version resource has no fixed file information")
    values = {}
    for key in ("FileDescription", "FileVersion", "ProductName", "ProductVersion", "OriginalFilename"):
        at = data.find((key + "\0").encode("utf-16-le"), start)
        if at < 0:
            continue
        at += 2 * (len(key) + 1)
        at += -at % 4  # the value starts on a 32-bit boundary
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        values[key] = data[at:end].decode("utf-16-le")
    ms, ls = struct.unpack_from("<II", data, fixed + 8)
    values["fixed"] = "%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
    return values


@check("raziz.exe and raziz-render.exe carry version resources naming themselves and the program's version",
       needs={"windows"})
def version_resources(run):
    renderer = run.program.parent / "raziz-render.exe"
    version = program_version(run, renderer)
    for exe in (run.program, renderer):
        values = version_strings(exe.read_bytes())
        run.figures["version resource of %s" % exe.name] = ", ".join("%s %s" % kv for kv in sorted(values.items()))
        expect(values.get("OriginalFilename") == exe.name, "%s names itself %r" % (exe.name, values.get("OriginalFilename")))
        expect(values.get("ProductName") == "Raziz", "%s: product %r" % (exe.name, values.get("ProductName")))
        expect(values.get("FileDescription"), "%s has no description" % exe.name)
        expect(values.get("FileVersion") == version, "%s: resource version %r, raziz-render.exe --version says %r"
               % (exe.name, values.get("FileVersion"), version))
        expect(values["fixed"].startswith(values.get("FileVersion", "?") + "."),
               "%s: fixed version %s against %r" % (exe.name, values["fixed"], values.get("FileVersion")))
