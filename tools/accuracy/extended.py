"""Tables and plots of the extended study (1600-2400), by century: the part of
tools/accuracy/study.py that runs with --extended."""

import os

import skyacc

BANDS = tuple((y, y + 99 if y < 2300 else 2400) for y in range(1600, 2400, 100))
DEFAULT_BAND = (1900, 1999)


def band_key(band):
    return "%d-%d" % band


def band_of(year):
    for band in BANDS:
        if band[0] <= year <= band[1]:
            return band
    return None


def split_by_band(comp):
    """One Comparison per century, holding that century's records."""
    parts = {band: skyacc.Comparison() for band in BANDS}
    year = {}
    for rec in comp.records:
        jd = rec[3]
        if jd not in year:
            year[jd] = skyacc.year_of(jd)
        band = band_of(year[jd])
        if band is not None:
            parts[band].records.append(rec)
    return parts


# The columns of the per-body tables: (label, quantities whose worst is shown).
COLUMNS = (
    ("position (deg)", ("pos",)),
    ("RA x15 (deg)", ("ra",)),
    ("Dec (deg)", ("dec",)),
    ("distance (%)", ("dist",)),
    ("helio. longitude (deg)", ("hlon",)),
    ("altitude (deg)", ("alt",)),
    ("rising/setting, lat. within 60 (min)", ("rise", "set")),
    ("rising/setting, 78.2 N (min)", ("rise_high", "set_high")),
    ("position, UT taken as dynamical time (deg)", ("pos_tt",)),
)


def columns_for(body):
    """The columns of one body's table; the Moon's altitude is the geocentric
    one, as the program gives it (seen from the place it is the parallax)."""
    if body != "Moon":
        return COLUMNS
    return tuple(("altitude, geocentric (deg)", ("alt_geo",)) if qs == ("alt",) else (label, qs)
                 for label, qs in COLUMNS)


def _worst(summary, body, qs):
    v = [summary[body][q]["max"] for q in qs if q in summary.get(body, {})]
    return max(v) if v else None


def tables(comp, band_summaries, every, places, fmt, first, last):
    lines = []
    n_inst = len({r[3] for r in comp.records if r[1] == "pos" and r[0] == "Sun"})
    lines.append("Sweep: %d instants (0h GMT every %g days, %s to %s), places: %s; "
                 "`skymerion-print --extended`, compared as in the 1900-1999 study. "
                 "Each cell is the largest absolute error of the century; a dash means "
                 "no comparison (the Sun and the Moon have no heliocentric place)."
                 % (n_inst, every, skyacc.date_text(first)[:10], skyacc.date_text(last)[:10],
                    ", ".join(skyacc.PLACES[k].label for k in places)))
    lines.append("")
    lines.append("### Largest position error per century (degrees)")
    lines.append("")
    lines.append("| body | " + " | ".join(band_key(b) for b in BANDS) + " |")
    lines.append("|---|" + "---:|" * len(BANDS))
    for body in skyacc.BODIES:
        lines.append("| %s | " % body + " | ".join(
            fmt(_worst(band_summaries[b], body, ("pos",)), "deg") for b in BANDS) + " |")
    lines.append("")
    if comp.no_reference:
        lines.append("Left out for want of a yardstick: " + "; ".join(
            "%s at %d instants (PyEphem's theory for it holds from %s to %s only)" % (
                body, n, skyacc.date_text(skyacc.PLUTO_REFERENCE[0])[:10],
                skyacc.date_text(skyacc.PLUTO_REFERENCE[1])[:10])
            for body, n in sorted(comp.no_reference.items())) + ".")
        lines.append("")
    for body in skyacc.BODIES:
        cols = [(label, qs) for label, qs in columns_for(body)
                if any(q in band_summaries[b].get(body, {}) for b in BANDS for q in qs)]
        lines.append("#### %s, 1600-2400" % body)
        lines.append("")
        lines.append("![%s: errors against the year, 1600-2400](accuracy/%s-extended.png)"
                     % (body, body.lower()))
        lines.append("")
        lines.append("| years | " + " | ".join(label for label, _ in cols) + " |")
        lines.append("|---|" + "---:|" * len(cols))
        for b in BANDS:
            s = band_summaries[b]
            lines.append("| %s | " % band_key(b) + " | ".join(
                fmt(_worst(s, body, qs), skyacc.UNITS[qs[0]]) for _, qs in cols) + " |")
        lines.append("")
    return "\n".join(lines)


def plots(comp, fmt, directory):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    def year(jd):
        return 2000.0 + (jd - 2451544.5) / 365.25

    series = {}
    for body, q, place, jd, err in comp.records:
        xs, ys = series.setdefault((body, q), ([], []))
        xs.append(year(jd))
        ys.append(err)

    panels = (
        ("Right ascension and declination (degrees)", (("ra", "RA x15", "tab:blue"),
                                                       ("dec", "Dec", "tab:orange"))),
        ("Geocentric distance (relative, %)", (("dist", "distance", "tab:green"),)),
        ("Heliocentric longitude (degrees)", (("hlon", "longitude", "tab:blue"),)),
        ("Rising and setting, latitude within 60 degrees (minutes)",
         (("rise", "rising", "tab:brown"), ("set", "setting", "tab:cyan"))),
    )
    sun_moon_panel = ("Position (degrees): as compared, and with UT taken as dynamical time",
                      (("pos", "position", "tab:red"), ("pos_tt", "UT as dynamical time",
                                                        "tab:purple")))
    os.makedirs(directory, exist_ok=True)
    for body in skyacc.BODIES:
        fig, axes = plt.subplots(2, 2, figsize=(12, 7.5), sharex=True)
        body_panels = list(panels)
        if body in ("Sun", "Moon"):
            body_panels[2] = sun_moon_panel
        for ax, (title, curves) in zip(axes.flat, body_panels):
            for q, label, colour in curves:
                xs, ys = series.get((body, q), ([], []))
                worst = max((abs(v) for v in ys), default=None)
                if worst is not None:
                    label += "  (worst %s)" % fmt(worst, skyacc.UNITS[q])
                ax.scatter(xs, ys, s=1.5, alpha=0.35, color=colour, label=label,
                           rasterized=True, linewidths=0)
            ax.axvspan(DEFAULT_BAND[0], DEFAULT_BAND[1] + 1, color="0.85", zorder=0,
                       label="years without --extended")
            ax.axhline(0, color="black", lw=0.5)
            ax.set_title(title, fontsize=10)
            ax.grid(True, alpha=0.3)
            leg = ax.legend(loc="upper left", fontsize=8, markerscale=6)
            for h in getattr(leg, "legend_handles", None) or leg.legendHandles:
                h.set_alpha(1)
            ax.set_xlim(1600, 2401)
        for ax in axes[1]:
            ax.set_xlabel("year")
        fig.suptitle("%s: program minus PyEphem, 1600-2400" % body, fontsize=12)
        fig.tight_layout()
        path = os.path.join(directory, body.lower() + "-extended.png")
        fig.savefig(path, dpi=80)
        plt.close(fig)
        yield path
