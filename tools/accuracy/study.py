#!/usr/bin/python3
"""The full accuracy study: skymerion-print against PyEphem at 0h GMT every
5 days over 1900-1999 at six places, with the summary tables written into
docs/accuracy.md, one plot per body under docs/accuracy/, and (on request) the
envelope that the CI check enforces.  With --extended the same comparison runs
every 20 days over 1600-2400 (the years of skymerion-print --extended), with
tables per century in their own section, one plot per body named
BODY-extended.png and an envelope per century.

    /usr/bin/python3 tools/accuracy/study.py --exe build/default/app/print/skymerion-print \\
        [--extended] [--every 5] [--workers 12] [--write-envelope]

Needs python3-ephem and python3-matplotlib.
"""

import argparse
import json
import math
import multiprocessing
import os
import pickle
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True   # leave no __pycache__ in the source tree

import extended  # noqa: E402
import skyacc  # noqa: E402

FIRST = 2415020.5   # 1900-01-01 0h GMT
LAST = 2451543.5    # 1999-12-31 0h GMT
MARGIN = 1.25       # envelope = worst of the sweep times this, rounded up
DOC = os.path.join(ROOT, "docs", "accuracy.md")
PLOTS = os.path.join(ROOT, "docs", "accuracy")
BEGIN = "<!-- measured: begin (written by tools/accuracy/study.py) -->"
END = "<!-- measured: end -->"

# The extended sweep: its grid is the one check.py takes its 1650, 2026 and
# 2350 instants from.
EXT_FIRST = skyacc.EXT_FIRST   # 1600-01-01 0h GMT
EXT_LAST = 2598006.5           # 2400-12-31 0h GMT
EXT_EVERY = skyacc.EXT_STEP
EXT_BEGIN = "<!-- measured 1600-2400: begin (written by tools/accuracy/study.py --extended) -->"
EXT_END = "<!-- measured 1600-2400: end -->"


def _work(task):
    key, items, geocentric, rise_set, dynamical = task
    comp = skyacc.Comparison(dynamical_time_rows=dynamical)
    comp.add_compact(skyacc.PLACES[key], items, geocentric=geocentric,
                     rise_set=rise_set)
    return comp


def run(exe, every, workers, places, first=FIRST, final=LAST, dynamical=False):
    comp = skyacc.Comparison(dynamical_time_rows=dynamical)
    tasks = []
    last = first + math.floor((final - first) / every) * every
    for i, key in enumerate(places):
        t = time.time()
        obs = skyacc.run_print(exe, skyacc.PLACES[key], first, last, every,
                               jobs=workers)
        items = [skyacc.compact(o) for o in obs]
        del obs
        print("%s: %d instants from the program in %.1f s" % (key, len(items), time.time() - t),
              flush=True)
        chunk = 100
        for j in range(0, len(items), chunk):
            tasks.append((key, items[j:j + chunk], i == 0, True, dynamical))
    t = time.time()
    with multiprocessing.Pool(workers) as pool:
        for part in pool.imap_unordered(_work, tasks):
            comp.merge(part)
    print("PyEphem comparisons in %.1f s" % (time.time() - t), flush=True)
    return comp


# ---------------------------------------------------------------- tables

def fmt(x, unit):
    if x is None or (isinstance(x, float) and math.isnan(x)):
        return "–"
    if unit == "min":
        return "%.1f" % x
    if unit == "%":
        return "%.4f" % x if x < 0.1 else "%.3f" % x
    return "%.4f" % x if x < 1 else "%.3f" % x


def round_up(x):
    """Two significant digits, rounded up."""
    if x <= 0:
        return 0.0
    e = math.floor(math.log10(x)) - 1
    return math.ceil(x / 10 ** e) * 10 ** e


def envelope_from(summary):
    env = {}
    for body, qs in summary.items():
        for q, s in qs.items():
            if q.endswith("_high"):
                continue   # too wild near polar day and night to guard anything
            if q == "pos_tt":
                continue   # a study of the Delta T assumption, not of the program
            env.setdefault(body, {})[q] = float("%.2g" % round_up(s["max"] * MARGIN))
    return env


def tables(comp, summary, envelope, every, places):
    lines = []
    n_inst = len({r[3] for r in comp.records if r[1] == "pos"})
    lines.append("Sweep: %d instants (0h GMT every %g days, %s to %s), places: %s. "
                 "Every error is the program minus PyEphem; the table gives the "
                 "median, the 95th percentile and the largest of its absolute value, "
                 "the signed worst value and when and where it occurred, and the "
                 "envelope that the CI check enforces."
                 % (n_inst, every, skyacc.date_text(FIRST)[:10], skyacc.date_text(LAST)[:10],
                    ", ".join(skyacc.PLACES[k].label for k in places)))
    lines.append("")
    lines.append("### In short: the worst error of each body")
    lines.append("")
    lines.append("| body | position (deg) | distance (%) | altitude (deg) | rising/setting, "
                 "latitude within 60 degrees (min) | rising/setting, 78.2 N (min) |")
    lines.append("|---|---:|---:|---:|---:|---:|")
    for body in skyacc.BODIES:
        s = summary.get(body, {})
        def worst(*qs):
            v = [s[q]["max"] for q in qs if q in s]
            return max(v) if v else None
        alt = worst("alt_geo") if body == "Moon" else worst("alt")
        lines.append("| %s | %s | %s | %s%s | %s | %s |" % (
            body, fmt(worst("pos"), "deg"), fmt(worst("dist"), "%"), fmt(alt, "deg"),
            " (geocentric)" if body == "Moon" else "",
            fmt(worst("rise", "set"), "min"), fmt(worst("rise_high", "set_high"), "min")))
    lines.append("")
    lines.append("### Per body")
    lines.append("")
    for body in skyacc.BODIES:
        lines.append("#### %s" % body)
        lines.append("")
        lines.append("![%s: errors over the century](accuracy/%s.png)" % (body, body.lower()))
        lines.append("")
        lines.append("| quantity | unit | n | median | 95 % | worst | signed worst at | envelope |")
        lines.append("|---|---|---:|---:|---:|---:|---|---:|")
        for q, label, unit in skyacc.QUANTITIES:
            s = summary.get(body, {}).get(q)
            if not s:
                continue
            where = skyacc.date_text(s["worst_jd"])
            if s["worst_place"]:
                where += ", " + skyacc.PLACES[s["worst_place"]].short
            env = envelope.get(body, {}).get(q)
            lines.append("| %s | %s | %d | %s | %s | %s | %+.4g at %s | %s |" % (
                label, unit, s["n"], fmt(s["median"], unit), fmt(s["p95"], unit),
                fmt(s["max"], unit), s["worst"], where,
                "–" if env is None else "%g" % env))
        ex = {r: n for (b, r), n in comp.excluded.items() if b == body}
        if ex:
            lines.append("")
            lines.append("Left out of the rising and setting rows: " + "; ".join(
                "%s %d" % (r, n) for r, n in sorted(ex.items())) + ".")
        lines.append("")

    lines.append("### Per decade: largest position error (degrees)")
    lines.append("")
    decades = list(range(1900, 2000, 10))
    lines.append("| body | " + " | ".join("%ds" % d for d in decades) + " |")
    lines.append("|---|" + "---:|" * len(decades))
    worst = {}
    for body, q, place, jd, err in comp.records:
        if q != "pos":
            continue
        y = int(skyacc.date_text(jd)[:4])
        k = (body, (y // 10) * 10)
        worst[k] = max(worst.get(k, 0.0), abs(err))
    for body in skyacc.BODIES:
        lines.append("| %s | " % body + " | ".join(
            fmt(worst.get((body, d)), "deg") for d in decades) + " |")
    lines.append("")
    lines.append("### What the unmodelled effects amount to")
    lines.append("")
    lines.append("Largest angle over the sweep between the geometric place of date "
                 "(compared above) and PyEphem's astrometric place (adds light time) "
                 "and apparent place (adds light time, nutation and aberration), in degrees:")
    lines.append("")
    lines.append("| effect | " + " | ".join(skyacc.BODIES) + " |")
    lines.append("|---|" + "---:|" * len(skyacc.BODIES))
    for kind in ("light time", "light time, nutation and aberration"):
        lines.append("| %s | " % kind + " | ".join(
            "%.4f" % comp.unmodelled.get((b, kind), float("nan")) for b in skyacc.BODIES) + " |")
    if comp.nonfinite:
        lines.append("")
        lines.append("Values that were not finite: %d observations, for example %s." % (
            len(comp.nonfinite), comp.nonfinite[0]))
    else:
        lines.append("")
        lines.append("No value of any block was NaN or infinite in the sweep.")
    return "\n".join(lines)


def write_doc(text, begin=BEGIN, end=END):
    with open(DOC) as f:
        doc = f.read()
    a = doc.index(begin) + len(begin)
    b = doc.index(end)
    doc = doc[:a] + "\n" + text + "\n" + doc[b:]
    with open(DOC, "w") as f:
        f.write(doc)


# ---------------------------------------------------------------- plots

def plots(comp, summary):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    def year(jd):
        return 2000.0 + (jd - 2451544.5) / 365.25

    series = {}
    for body, q, place, jd, err in comp.records:
        series.setdefault((body, q), ([], []))
        series[(body, q)][0].append(year(jd))
        series[(body, q)][1].append(err)

    panels = (
        ("Right ascension and declination (degrees)", (("ra", "RA x15", "tab:blue"),
                                                       ("dec", "Dec", "tab:orange"))),
        ("Geocentric distance (relative, %)", (("dist", "distance", "tab:green"),)),
        ("Altitude and azimuth (degrees)", (("alt", "altitude", "tab:red"),
                                            ("az", "azimuth x cos alt", "tab:purple"))),
        ("Heliocentric place (degrees; distance in %)", (("hlon", "longitude", "tab:blue"),
                                                         ("hlat", "latitude", "tab:orange"),
                                                         ("hdist", "distance %", "tab:green"))),
        ("Rising and setting, latitude within 60 degrees (minutes)", (("rise", "rising", "tab:brown"),
                                                        ("set", "setting", "tab:cyan"))),
        ("Rising and setting, 78.2 N (minutes)", (("rise_high", "rising", "tab:brown"),
                                                  ("set_high", "setting", "tab:cyan"))),
    )
    moon_panel = ("Altitude seen from the place (degrees): the parallax",
                  (("alt", "altitude, topocentric", "tab:red"),))
    os.makedirs(PLOTS, exist_ok=True)
    for body in skyacc.BODIES:
        fig, axes = plt.subplots(3, 2, figsize=(12, 10), sharex=True)
        body_panels = list(panels)
        if body == "Moon":
            body_panels[3] = moon_panel
        for n, (ax, (title, curves)) in enumerate(zip(axes.flat, body_panels)):
            if body == "Sun" and n == 3:
                ax.axis("off")
                continue
            for q, label, colour in curves:
                if body == "Moon" and n == 2:
                    q, label = q + "_geo", label + " (geocentric)"
                xs, ys = series.get((body, q), ([], []))
                s = summary.get(body, {}).get(q)
                if s:
                    label += "  (worst %s)" % fmt(s["max"], skyacc.UNITS[q])
                ax.scatter(xs, ys, s=1.5, alpha=0.35, color=colour, label=label,
                           rasterized=True, linewidths=0)
            ax.axhline(0, color="black", lw=0.5)
            ax.set_title(title, fontsize=10)
            ax.grid(True, alpha=0.3)
            leg = ax.legend(loc="upper right", fontsize=8, markerscale=6)
            for h in getattr(leg, "legend_handles", None) or leg.legendHandles:
                h.set_alpha(1)
            ax.set_xlim(1900, 2000)
        for ax in axes[2]:
            ax.set_xlabel("year")
        if body == "Sun":
            axes[2][1].xaxis.set_tick_params(labelbottom=True)
        pos = summary.get(body, {}).get("pos", {}).get("max", float("nan"))
        fig.suptitle("%s: program minus PyEphem, 1900-1999 (worst position error %.3f deg)"
                     % (body, pos), fontsize=12)
        fig.tight_layout()
        path = os.path.join(PLOTS, body.lower() + ".png")
        fig.savefig(path, dpi=80)
        plt.close(fig)
        _shrink(path)


def _shrink(path):
    """Re-saves a plot with a 128-colour palette: a quarter of the size, the
    same picture to the eye."""
    try:
        from PIL import Image
    except ImportError:
        return
    with Image.open(path) as im:
        small = im.convert("RGB").quantize(colors=128, method=Image.Quantize.MEDIANCUT)
    small.save(path, optimize=True)


def write_envelope(key, value):
    """Replaces one part of envelope.json ("max" for 1900-1999, "bands" for the
    centuries of the extended study) and keeps the other."""
    env = skyacc.load_envelope() if os.path.exists(skyacc.ENVELOPE_FILE) else {}
    env["note"] = ("Largest error of each quantity over the full sweep of "
                   "tools/accuracy/study.py times %g, rounded up to two digits: max for "
                   "1900-1999, bands for each century of the 1600-2400 sweep (--extended). "
                   "Units: degrees, except dist (relative, percent) and rise/set (minutes). "
                   "tools/accuracy/check.py fails when the CI slice exceeds any of them." % MARGIN)
    env["margin"] = MARGIN
    env[key] = value
    ordered = {k: env[k] for k in ("note", "margin", "max", "bands") if k in env}
    with open(skyacc.ENVELOPE_FILE, "w") as f:
        json.dump(ordered, f, indent=1, sort_keys=False)
        f.write("\n")


def main_extended(args, places):
    if args.load:
        with open(args.load, "rb") as f:
            comp = pickle.load(f)
    else:
        comp = run(args.exe, args.every, args.workers, places, EXT_FIRST, EXT_LAST,
                   dynamical=True)
    if args.save:
        with open(args.save, "wb") as f:
            pickle.dump(comp, f)
    bands = {b: part.summary() for b, part in extended.split_by_band(comp).items()}
    if args.summary_json:
        with open(args.summary_json, "w") as f:
            json.dump({extended.band_key(b): s for b, s in bands.items()}, f, indent=1)
    if args.write_envelope:
        write_envelope("bands", {extended.band_key(b): envelope_from(s)
                                 for b, s in bands.items()})
    last = EXT_FIRST + math.floor((EXT_LAST - EXT_FIRST) / args.every) * args.every
    text = extended.tables(comp, bands, args.every, places, fmt, EXT_FIRST, last)
    if args.no_doc:
        print(text)
    else:
        write_doc(text, EXT_BEGIN, EXT_END)
    if not args.no_plots:
        for path in extended.plots(comp, fmt, PLOTS):
            _shrink(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--exe", help="path of skymerion-print (needed unless --load)")
    ap.add_argument("--extended", action="store_true",
                    help="the 1600-2400 study (every 20 days unless --every)")
    ap.add_argument("--every", type=float, help="days between instants (default 5, or 20)")
    ap.add_argument("--workers", type=int, default=max(1, (os.cpu_count() or 2) - 2))
    ap.add_argument("--places", default=",".join(skyacc.PLACES))
    ap.add_argument("--write-envelope", action="store_true")
    ap.add_argument("--no-doc", action="store_true", help="print the tables instead")
    ap.add_argument("--no-plots", action="store_true")
    ap.add_argument("--summary-json", help="also write the summary here")
    ap.add_argument("--save", help="keep the comparison in this file (pickle)")
    ap.add_argument("--load", help="use the comparison kept by --save instead of running")
    args = ap.parse_args()

    places = args.places.split(",")
    if not args.exe and not args.load:
        ap.error("--exe is needed unless --load is given")
    if args.every is None:
        args.every = EXT_EVERY if args.extended else 5.0
    if args.extended:
        main_extended(args, places)
        return
    if args.load:
        with open(args.load, "rb") as f:
            comp = pickle.load(f)
    else:
        comp = run(args.exe, args.every, args.workers, places)
    if args.save:
        with open(args.save, "wb") as f:
            pickle.dump(comp, f)
    summary = comp.summary()
    if args.summary_json:
        with open(args.summary_json, "w") as f:
            json.dump(dict(summary=summary, excluded={"%s|%s" % k: v for k, v in comp.excluded.items()},
                           unmodelled={"%s|%s" % k: v for k, v in comp.unmodelled.items()}), f, indent=1)
    if args.write_envelope:
        write_envelope("max", envelope_from(summary))
    envelope = skyacc.load_envelope()["max"] if os.path.exists(skyacc.ENVELOPE_FILE) else {}
    text = tables(comp, summary, envelope, args.every, places)
    if args.no_doc:
        print(text)
    else:
        write_doc(text)
    if not args.no_plots:
        plots(comp, summary)


if __name__ == "__main__":
    main()
