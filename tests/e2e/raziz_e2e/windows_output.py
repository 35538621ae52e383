"""The Windows sound output's own tests (tests/e2e-windows/wasapi_stream_test.cpp), run under wine against the
cell's sound server: what cannot be done to the program from outside, such as the system announcing a new
default output, which wine never does."""
from .check import check, expect


@check("the WASAPI stream follows a new default output, closes once played, and names its session",
       needs={"windows"}, deadline=180)
def wasapi_stream(run):
    run.end_program()
    r = run.desktop.run_test_program("wasapi-stream-test.exe", run.program_env(), timeout=170)
    said = (r.stdout + r.stderr).strip()
    for line in said.splitlines():
        if line.strip().startswith("close took"):
            run.figures["WASAPI close"] = line.strip()
    expect(r.returncode == 0, said[-3000:])
