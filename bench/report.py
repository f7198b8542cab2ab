"""Turns the raw results of bench/run.sh into the Markdown tables of the README's performance
section, with medians, ratios and whether each goal is met.

Usage: report.py RESULTS NOTEFILE_JSON DATE MACHINE RUNS
"""
import json
import statistics
import sys
from collections import defaultdict


def median(values):
    return statistics.median(values) if values else float("nan")


def verdict(ok):
    return "met" if ok else "**missed**"


def main():
    results_path, notefile_path, date, machine, runs = sys.argv[1:6]
    startup = defaultdict(lambda: {"ms": [], "kb": []})
    shutdown, closed, mail = [], [], defaultdict(list)
    saved_all = True
    for line in open(results_path):
        f = line.split()
        if not f:
            continue
        if f[0] == "startup":
            startup[(f[1], int(f[2]))]["ms"].append(float(f[3]))
            startup[(f[1], int(f[2]))]["kb"].append(float(f[4]))
        elif f[0] == "shutdown":
            shutdown.append(float(f[1]))
            saved_all = saved_all and f[2] == "100" and f[3] == "0"
        elif f[0] == "closed" and len(f) > 1:
            closed.append(float(f[1]))
        elif f[0] == "mail":
            mail[f[1]].append(float(f[2]))

    out = [f"Measured {date} on {machine}; Xvfb with openbox; medians of {runs} runs after a warm-up.", ""]
    out += ["Start-up: launch until all N note windows are mapped; peak resident memory at that moment.", ""]
    out += ["| N | Plim Notes | bare Qt | Xpad | Plim / bare Qt | Plim / Xpad | Plim MB | bare Qt MB | Xpad MB |",
            "|---:|---:|---:|---:|---:|---:|---:|---:|---:|"]
    goals = []
    sizes = sorted({n for (_, n) in startup})
    for n in sizes:
        t = {p: median(startup[(p, n)]["ms"]) for p in ("plim", "bareqt", "xpad")}
        m = {p: median(startup[(p, n)]["kb"]) / 1024 for p in ("plim", "bareqt", "xpad")}
        out.append(f"| {n} | {t['plim']:.0f} ms | {t['bareqt']:.0f} ms | {t['xpad']:.0f} ms | "
                   f"{t['plim'] / t['bareqt']:.2f} | {t['plim'] / t['xpad']:.2f} | "
                   f"{m['plim']:.1f} | {m['bareqt']:.1f} | {m['xpad']:.1f} |")
        if n == 100:
            goals.append((f"Start-up, 100 notes, within 1.5x of bare Qt ({t['plim'] / t['bareqt']:.2f}x)",
                          t["plim"] <= 1.5 * t["bareqt"]))
            goals.append((f"Start-up, 100 notes, faster than Xpad ({t['plim']:.0f} vs {t['xpad']:.0f} ms)",
                          t["plim"] < t["xpad"]))
            goals.append((f"Peak memory, 100 notes, no more than Xpad's ({m['plim']:.1f} vs {m['xpad']:.1f} MB)",
                          m["plim"] <= m["xpad"]))

    if shutdown:
        s = median(shutdown)
        out += ["", f"Shut-down: SIGTERM to exit with 100 changed notes: **{s:.0f} ms** "
                f"(every note saved in every run: {'yes' if saved_all else 'NO'})."]
        goals.append((f"Shut-down with 100 changed notes under 1 s ({s:.0f} ms)", s < 1000 and saved_all))

    bench = {}
    for b in json.load(open(notefile_path))["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        name, size = b["run_name"].split("/")[:2]
        factor = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        bench[(name, int(size))] = (b["real_time"] * factor, b.get("file_bytes", 0), b.get("html_bytes", 0))
    out += ["", "Note files: the note-file code against QTextDocument::setHtml / toHtml of the same document "
            "(median wall time).", "",
            "| note | file | load | Qt setHtml | load / setHtml | save | Qt toHtml | save / toHtml |",
            "|---|---:|---:|---:|---:|---:|---:|---:|"]
    labels = {1024: "1 KB", 102400: "100 KB", 8388608: "8 MB"}
    for size in sorted({s for (_, s) in bench}):
        load, fbytes, _ = bench[("NoteLoad", size)]
        save = bench[("NoteSave", size)][0]
        seth = bench[("QtSetHtml", size)][0]
        toh = bench[("QtToHtml", size)][0]
        out.append(f"| {labels.get(size, size)} | {fbytes / 1024:.0f} KB | {load:.3f} ms | {seth:.3f} ms | "
                   f"{load / seth:.2f} | {save:.3f} ms | {toh:.3f} ms | {save / toh:.2f} |")
        if size == 8388608:
            goals.append((f"8 MB note loads in no more than 2x setHtml ({load / seth:.2f}x)", load <= 2 * seth))
            goals.append((f"8 MB note saves in no more than 2x toHtml ({save / toh:.2f}x)", save <= 2 * toh))
        if size == 1024:
            goals.append((f"1 KB note loads in under 1 ms ({load:.3f} ms)", load < 1))
            goals.append((f"1 KB note saves in under 1 ms ({save:.3f} ms)", save < 1))

    if closed:
        c = median(closed)
        out += ["", f"Closed notes: \"Show closed notes\" with 10,000 closed notes in 10 books: **{c:.0f} ms**."]
        goals.append((f"10,000 closed notes listed in under 1 s ({c:.0f} ms)", c < 1000))

    if mail["plim"] and mail["python"]:
        p, s = median(mail["plim"]), median(mail["python"])
        out += ["", f"Mail: connect, compose and send a 10 MB attachment to aiosmtpd on loopback: "
                f"Plim Notes **{p:.0f} ms**, Python smtplib {s:.0f} ms ({p / s:.2f}x)."]
        goals.append((f"10 MB attachment sent in no more than smtplib's time ({p / s:.2f}x)", p <= s))

    out += ["", "| goal | result |", "|---|---|"]
    out += [f"| {text} | {verdict(ok)} |" for text, ok in goals]
    print("\n".join(out))


if __name__ == "__main__":
    main()
