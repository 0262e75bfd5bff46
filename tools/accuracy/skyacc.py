"""Shared pieces of the accuracy study: run skymerion-print over a sweep of
instants and places, compute the same quantities with PyEphem, and turn the
pairs into error records and summary figures.

Conventions used throughout:
- Every error is program minus PyEphem.
- Right ascension errors are in degrees of arc along the equator (hours x 15),
  wrapped into -180..180.  Declination, altitude and position errors are in
  degrees.  Azimuth errors are the azimuth difference times the cosine of the
  true altitude, i.e. degrees on the sky, so that a body near the zenith (where
  the azimuth itself is ill defined) does not dominate.
- Distance errors are relative, in percent.
- Rising and setting errors are in minutes of time.

This module needs only the standard library and PyEphem (python3-ephem), so that
the CI check can use it on a machine without matplotlib or numpy.
"""

import json
import math
import os
import signal
import subprocess
import tempfile

import ephem

# PyEphem counts days from 1899 December 31 12h, which is JD 2415020.0.
EPHEM_EPOCH_JD = 2415020.0

BODIES = ("Sun", "Moon", "Mercury", "Venus", "Mars", "Jupiter", "Saturn",
          "Uranus", "Neptune", "Pluto")

_EPHEM_CLASSES = {
    "Sun": ephem.Sun, "Moon": ephem.Moon, "Mercury": ephem.Mercury,
    "Venus": ephem.Venus, "Mars": ephem.Mars, "Jupiter": ephem.Jupiter,
    "Saturn": ephem.Saturn, "Uranus": ephem.Uranus, "Neptune": ephem.Neptune,
    "Pluto": ephem.Pluto,
}


class Place:
    """An observing place as the program takes it: latitude north positive,
    longitude WEST positive (PyEphem wants east positive)."""

    def __init__(self, key, short, label, lat, long_west):
        self.key = key
        self.short = short
        self.label = label
        self.lat = lat
        self.long_west = long_west

    @property
    def polar(self):
        # At a pole the azimuth has no meaning and every body is circumpolar
        # or never rises; only the altitude is compared there.
        return abs(self.lat) >= 89.9

    @property
    def high(self):
        # Rising and setting so far north or south swing wildly near the
        # edge of polar day and night; they are reported apart.
        return abs(self.lat) > 60.0

    def observer(self, date):
        o = ephem.Observer()
        o.lat = str(self.lat)
        o.lon = str(-self.long_west)
        o.elevation = 0.0
        o.pressure = 0.0          # no refraction: the program has none
        o.horizon = "0"           # the true horizon, as the program uses
        o.date = date
        o.epoch = date
        return o


PLACES = {
    p.key: p for p in (
        Place("equator", "equator", "Equator, Greenwich meridian (0, 0)", 0.0, 0.0),
        Place("pittsburgh", "Pittsburgh", "Pittsburgh (40.4 N, 80 W)", 40.4, 80.0),
        Place("sydney", "Sydney", "Sydney (33.9 S, 151.2 E)", -33.9, -151.2),
        Place("svalbard", "Longyearbyen", "Longyearbyen (78.2 N, 15.6 E)", 78.2, -15.6),
        Place("northpole", "North Pole", "North Pole", 90.0, 0.0),
        Place("southpole", "South Pole", "South Pole", -90.0, 0.0),
    )
}

# PyEphem computes Pluto with a theory that holds from 1689 March 19 to 2247
# October 1 (its own limits, as days from its epoch); outside them it falls
# back to something that jumps by 27 and 84 degrees at those dates, so there
# is no yardstick for Pluto there and Pluto is left out (counted apart).  A day
# of margin covers the step from universal to dynamical time.
PLUTO_REFERENCE = (EPHEM_EPOCH_JD - 76987.5 + 1.0, EPHEM_EPOCH_JD + 127012.5 - 1.0)


def has_reference(name, jd):
    return name != "Pluto" or PLUTO_REFERENCE[0] <= jd <= PLUTO_REFERENCE[1]


# The grid of the extended study (tools/accuracy/study.py --extended): 0h GMT
# every 20 days from 1600 January 1.
EXT_FIRST = 2305447.5
EXT_STEP = 20.0

# Quantities in the order the tables show them, with their units.
QUANTITIES = (
    ("pos", "position (angle between the places)", "deg"),
    ("pos_tt", "position, with UT taken as dynamical time", "deg"),
    ("ra", "right ascension (x15)", "deg"),
    ("dec", "declination", "deg"),
    ("dist", "distance (relative)", "%"),
    ("hlon", "heliocentric longitude", "deg"),
    ("hlat", "heliocentric latitude", "deg"),
    ("hdist", "heliocentric distance (relative)", "%"),
    ("alt", "altitude, seen from the place", "deg"),
    ("az", "azimuth (x cos altitude)", "deg"),
    ("alt_geo", "altitude, geocentric", "deg"),
    ("az_geo", "azimuth, geocentric (x cos altitude)", "deg"),
    ("rise", "rising, latitude within 60 degrees", "min"),
    ("set", "setting, latitude within 60 degrees", "min"),
    ("rise_high", "rising, 78.2 N", "min"),
    ("set_high", "setting, 78.2 N", "min"),
)
UNITS = {q: u for q, _, u in QUANTITIES}
LABELS = {q: l for q, l, _ in QUANTITIES}


# ---------------------------------------------------------------- the program

def jd_to_date_text(jd):
    """D/M/YYYY of the civil date holding JD (at 0h GMT jd ends in .5)."""
    y, m, d = ephem.Date(jd - EPHEM_EPOCH_JD + 1e-6).triple()
    return "%d/%d/%d" % (d, m, y)


# The years the batch tool takes without --extended; the flag is given only
# for a run that reaches outside them, so that runs inside stay on the
# default path exactly as before.
DEFAULT_YEARS = (1900, 1999)


def year_of(jd):
    return ephem.Date(jd - EPHEM_EPOCH_JD + 1e-6).triple()[0]


def needs_extended(first_jd0h, last_jd0h):
    return not all(DEFAULT_YEARS[0] <= year_of(jd) <= DEFAULT_YEARS[1]
                   for jd in (first_jd0h, last_jd0h))


def run_print(exe, place, first_jd0h, last_jd0h, every_days, jobs=None, option="1"):
    """Runs the batch tool for one place from first to last 0h GMT (inclusive)
    every `every_days` days and returns the list of observation objects."""
    args = [exe, "--format", "json", "--zone", "1", "--time", "0.00",
            "--date", jd_to_date_text(first_jd0h),
            "--lat", repr(place.lat), "--long", repr(place.long_west),
            "--option", option]
    if needs_extended(first_jd0h, last_jd0h):
        args.append("--extended")
    if last_jd0h > first_jd0h:
        args += ["--until", jd_to_date_text(last_jd0h) + ",0.00",
                 "--every", str(int(round(every_days * 1440)))]
    if jobs:
        args += ["--jobs", str(jobs)]
    with tempfile.TemporaryFile() as out:
        proc = subprocess.run(args, stdout=out, stderr=subprocess.PIPE,
                              stdin=subprocess.DEVNULL)
        if proc.returncode != 0:
            raise RuntimeError("%s failed (%d): %s" % (
                " ".join(args), proc.returncode,
                proc.stderr.decode(errors="replace")[-2000:]))
        out.seek(0)
        data = json.load(out)
    if isinstance(data, dict):
        data = [data]
    return data


def non_finite_values(obs):
    """Names of the values of one observation that are NaN or infinite."""
    bad = []
    for block in obs["blocks"]:
        for k, v in block["values"].items():
            if isinstance(v, float) and not math.isfinite(v):
                bad.append("%s.%s" % (block["name"], k))
    return bad


def program_bodies(obs):
    """The compared quantities of one observation, per body."""
    out = {}
    jd = jd0h = None
    for block in obs["blocks"]:
        v = block["values"]
        name = block["name"]
        flag = block.get("riseSet", "normal")
        if name == "time_base":
            jd = v["julianDay"]
            jd0h = v["julianDay0h"]
        elif name == "sun":
            out["Sun"] = dict(ra=v["sunRightAscension"], dec=v["sunDeclination"],
                              dist=v["sunDistance"], alt=v["sunAltitude"],
                              az=v["sunAzimuth"], rise=v["riseZoneTime"],
                              set=v["setZoneTime"], flag=flag)
        elif name == "moon":
            out["Moon"] = dict(ra=v["moonRightAscension"], dec=v["moonDeclination"],
                               dist=v["moonDistanceAU"], alt=v["moonAltitude"],
                               az=v["moonAzimuth"], rise=v["riseZoneTime"],
                               set=v["setZoneTime"], flag=flag)
        elif name == "helio":
            out.setdefault(v["name"], {}).update(
                hlon=v["helioLongitude"], hlat=v["helioLatitude"], hdist=v["radiusVector"])
        elif name == "geo":
            out.setdefault(v["name"], {}).update(ra=v["rightAscension"], dec=v["declination"],
                                  dist=v["geoDistance"], alt=v["altitude"],
                                  az=v["azimuth"], rise=v["riseZoneTime"],
                                  set=v["setZoneTime"], flag=flag)
    return jd, jd0h, out


def compact(obs):
    """(julianDay, julianDay0h, compared values per body, non-finite names)
    of one observation: all that the comparison keeps of it."""
    jd, jd0h, prog = program_bodies(obs)
    return jd, jd0h, prog, non_finite_values(obs)


# ---------------------------------------------------------------- PyEphem

def _vector(lon, lat, r):
    return (r * math.cos(lat) * math.cos(lon), r * math.cos(lat) * math.sin(lon),
            r * math.sin(lat))


def geocentric_reference(jd):
    """Geocentric places of every body at JD (taken as UT), in degrees and
    hours, with the distance in AU.

    ra, dec: geometric place referred to the mean equator and equinox of
          date, which is what the program computes.  For the planets PyEphem
          has no such output, so it is built from PyEphem's heliocentric
          ecliptic coordinates of date (hlon, hlat, sun_distance, which are
          geometric: no light time) minus the Earth's, and turned into
          right ascension and declination with PyEphem's mean obliquity of
          date.  For the Sun and the Moon it is PyEphem's astrometric place
          precessed to the date (a_ra, a_dec with epoch = date), which is the
          geometric one for them (the Moon's 1.3 s of light time aside).
    ra_ast, dec_ast: astrometric place of date (a_ra, a_dec): adds light time.
    ra_app, dec_app: apparent place of date (g_ra, g_dec): adds light time,
          nutation and aberration.
    dist: geometric geocentric distance (earth_distance).
    hlon, hlat, hdist: heliocentric ecliptic place of date of the planets.
    """
    d = ephem.Date(jd - EPHEM_EPOCH_JD)
    sun = ephem.Sun()
    sun.compute(d, epoch=d)
    earth = _vector(float(sun.hlon), float(sun.hlat), sun.earth_distance)
    ref = {}
    for name in BODIES:
        if not has_reference(name, jd):
            continue
        b = sun if name == "Sun" else _EPHEM_CLASSES[name]()
        if name != "Sun":
            b.compute(d, epoch=d)
        r = dict(ra_ast=math.degrees(b.a_ra) / 15.0, dec_ast=math.degrees(b.a_dec),
                 ra_app=math.degrees(b.g_ra) / 15.0, dec_app=math.degrees(b.g_dec),
                 dist=b.earth_distance)
        if name in ("Sun", "Moon"):
            r["ra"], r["dec"] = r["ra_ast"], r["dec_ast"]
        else:
            p = _vector(float(b.hlon), float(b.hlat), b.sun_distance)
            g = [pi - ei for pi, ei in zip(p, earth)]
            ecl = ephem.Ecliptic(math.atan2(g[1], g[0]),
                                 math.atan2(g[2], math.hypot(g[0], g[1])), epoch=d)
            eq = ephem.Equatorial(ecl, epoch=d)
            r["ra"], r["dec"] = math.degrees(eq.ra) / 15.0, math.degrees(eq.dec)
            r["hlon"], r["hlat"] = math.degrees(b.hlon), math.degrees(b.hlat)
            r["hdist"] = b.sun_distance
        ref[name] = r
    return ref


def place_as_dynamical_time(name, jd):
    """The geometric place of date of the Sun or the Moon at the instant whose
    dynamical time is JD: what PyEphem gives when the program's own
    assumption, universal time equal to dynamical time, is made for it too.
    PyEphem takes dates as universal time and adds its own Delta T."""
    d = ephem.Date(jd - EPHEM_EPOCH_JD)
    d = ephem.Date(d - ephem.delta_t(d) / 86400.0)
    b = _EPHEM_CLASSES[name]()
    b.compute(d, epoch=d)
    return math.degrees(b.a_ra) / 15.0, math.degrees(b.a_dec)


def horizontal_reference(jd, place, names=BODIES):
    """Altitude and azimuth of every body for the place, without refraction:
    seen from the place (PyEphem, topocentric) and from the Earth's centre
    (from the apparent geocentric place and the local sidereal time)."""
    d = ephem.Date(jd - EPHEM_EPOCH_JD)
    o = place.observer(d)
    lst = float(o.sidereal_time())
    lat = float(o.lat)
    ref = {}
    for name in names:
        b = _EPHEM_CLASSES[name]()
        b.compute(o)
        ha = lst - float(b.g_ra)
        dec = float(b.g_dec)
        sin_alt = (math.sin(dec) * math.sin(lat)
                   + math.cos(dec) * math.cos(lat) * math.cos(ha))
        alt_geo = math.asin(max(-1.0, min(1.0, sin_alt)))
        az_geo = math.atan2(-math.cos(dec) * math.sin(ha),
                            math.sin(dec) * math.cos(lat)
                            - math.cos(dec) * math.sin(lat) * math.cos(ha))
        ref[name] = dict(alt=math.degrees(b.alt), az=math.degrees(b.az),
                         alt_geo=math.degrees(alt_geo),
                         az_geo=math.degrees(az_geo) % 360.0)
    return ref


def nearest_event(place, name, kind, estimate_jd):
    """The PyEphem rising or setting (centre on the true horizon, no
    refraction) nearest to estimate_jd.  Returns (jd, None), or (None, reason)
    when PyEphem finds the body always up or never up around then."""
    b = _EPHEM_CLASSES[name]()
    o = place.observer(ephem.Date(estimate_jd - EPHEM_EPOCH_JD))
    nxt = o.next_rising if kind == "rise" else o.next_setting
    prv = o.previous_rising if kind == "rise" else o.previous_setting
    start = ephem.Date(estimate_jd - 0.5 - EPHEM_EPOCH_JD)
    # PyEphem's search can loop for ever for the Moon close to the edge of
    # the circumpolar zone (seen at 78 N); such a case is left out.
    old = signal.signal(signal.SIGALRM, _search_timeout)
    signal.setitimer(signal.ITIMER_REAL, SEARCH_SECONDS)
    try:
        e1 = float(nxt(b, start=start, use_center=True)) + EPHEM_EPOCH_JD
        if e1 - estimate_jd <= 0.5:
            return e1, None
        # No event within half a day of the estimate (the Moon skips one
        # rising and one setting a month): take the nearer neighbour.
        e0 = float(prv(b, start=start, use_center=True)) + EPHEM_EPOCH_JD
        return (e0 if estimate_jd - e0 < e1 - estimate_jd else e1), None
    except ephem.AlwaysUpError:
        return None, "always up"
    except ephem.NeverUpError:
        return None, "never up"
    except _SearchTimeout:
        return None, "search did not end"
    finally:
        signal.setitimer(signal.ITIMER_REAL, 0)
        signal.signal(signal.SIGALRM, old)


SEARCH_SECONDS = 2.0


class _SearchTimeout(Exception):
    pass


def _search_timeout(signum, frame):
    raise _SearchTimeout()


# ---------------------------------------------------------------- comparing

def _wrap(x, turn):
    return (x + turn / 2.0) % turn - turn / 2.0


def separation(ra1_h, dec1, ra2_h, dec2):
    """Angle in degrees between two equatorial places."""
    a1, d1, a2, d2 = (math.radians(ra1_h * 15), math.radians(dec1),
                      math.radians(ra2_h * 15), math.radians(dec2))
    c = (math.sin(d1) * math.sin(d2)
         + math.cos(d1) * math.cos(d2) * math.cos(a1 - a2))
    s = math.hypot(math.cos(d2) * math.sin(a1 - a2),
                   math.cos(d1) * math.sin(d2) - math.sin(d1) * math.cos(d2) * math.cos(a1 - a2))
    return math.degrees(math.atan2(s, c))


class Comparison:
    """Collects error records (body, quantity, place key, jd, error) and the
    cases left out of the rising and setting comparison."""

    def __init__(self, dynamical_time_rows=False):
        self.records = []
        # Sun and Moon also compared with Delta T taken as zero (pos_tt)
        self.dynamical_time_rows = dynamical_time_rows
        self.no_reference = {}    # body -> instants PyEphem has no place for
        self.excluded = {}        # (body, reason) -> count
        self.nonfinite = []       # (place key, jd, [names])
        # (body, what) -> largest angle in degrees between the geometric
        # place and PyEphem's astrometric or apparent one
        self.unmodelled = {}

    def _add(self, body, q, place, jd, err):
        self.records.append((body, q, place, jd, err))

    def _exclude(self, body, reason):
        key = (body, reason)
        self.excluded[key] = self.excluded.get(key, 0) + 1

    def add_observations(self, place, observations, geocentric=True,
                         horizontal=True, rise_set=True):
        """Compares every observation of one place.  In a sweep where all
        places share the same instants the geocentric places need comparing
        for one place only."""
        self.add_compact(place, [compact(o) for o in observations],
                         geocentric, horizontal, rise_set)

    def add_compact(self, place, items, geocentric=True, horizontal=True,
                    rise_set=True):
        for jd, jd0h, prog, bad in items:
            if bad:
                self.nonfinite.append((place.key, jd, bad))
            if geocentric:
                self._geocentric(jd, prog, geocentric_reference(jd))
            if horizontal:
                self._horizontal(place, jd, prog)
            if rise_set:
                self._rise_set(place, jd0h, prog)

    def merge(self, other):
        self.records.extend(other.records)
        for k, v in other.excluded.items():
            self.excluded[k] = self.excluded.get(k, 0) + v
        self.nonfinite.extend(other.nonfinite)
        for k, v in other.no_reference.items():
            self.no_reference[k] = self.no_reference.get(k, 0) + v
        for k, v in other.unmodelled.items():
            self.unmodelled[k] = max(self.unmodelled.get(k, 0.0), v)

    def _geocentric(self, jd, prog, ref):
        for name in BODIES:
            if name not in ref:
                self.no_reference[name] = self.no_reference.get(name, 0) + 1
                continue
            p, r = prog[name], ref[name]
            if self.dynamical_time_rows and name in ("Sun", "Moon"):
                ra, dec = place_as_dynamical_time(name, jd)
                self._add(name, "pos_tt", "", jd, separation(p["ra"], p["dec"], ra, dec))
            self._add(name, "ra", "", jd, _wrap((p["ra"] - r["ra"]) * 15.0, 360.0))
            self._add(name, "dec", "", jd, p["dec"] - r["dec"])
            self._add(name, "pos", "", jd, separation(p["ra"], p["dec"], r["ra"], r["dec"]))
            self._add(name, "dist", "", jd, (p["dist"] / r["dist"] - 1.0) * 100.0)
            if "hlon" in r:
                self._add(name, "hlon", "", jd, _wrap(p["hlon"] - r["hlon"], 360.0))
                self._add(name, "hlat", "", jd, p["hlat"] - r["hlat"])
                self._add(name, "hdist", "", jd, (p["hdist"] / r["hdist"] - 1.0) * 100.0)
            for kind, ra, dec in (("light time", "ra_ast", "dec_ast"),
                                  ("light time, nutation and aberration", "ra_app", "dec_app")):
                shift = separation(r["ra"], r["dec"], r[ra], r[dec])
                key = (name, kind)
                self.unmodelled[key] = max(self.unmodelled.get(key, 0.0), shift)

    def _horizontal(self, place, jd, prog):
        names = [n for n in BODIES if has_reference(n, jd)]
        ref = horizontal_reference(jd, place, names)
        for name in names:
            p, r = prog[name], ref[name]
            self._add(name, "alt", place.key, jd, p["alt"] - r["alt"])
            if name == "Moon":
                self._add(name, "alt_geo", place.key, jd, p["alt"] - r["alt_geo"])
            if place.polar:
                continue
            self._add(name, "az", place.key, jd,
                      _wrap(p["az"] - r["az"], 360.0) * math.cos(math.radians(r["alt"])))
            if name == "Moon":
                self._add(name, "az_geo", place.key, jd,
                          _wrap(p["az"] - r["az_geo"], 360.0)
                          * math.cos(math.radians(r["alt_geo"])))

    def _rise_set(self, place, jd0h, prog):
        suffix = "_high" if place.high else ""
        for name in BODIES:
            if not has_reference(name, jd0h):
                continue
            p = prog[name]
            if p["flag"] != "normal":
                self._exclude(name, "program: " + p["flag"])
                continue
            for kind in ("rise", "set"):
                # Zone 1 is GMT: the zone time is hours after 0h GMT of the
                # entered date (24 or more is the next day).
                estimate = jd0h + p[kind] / 24.0
                event, reason = nearest_event(place, name, kind, estimate)
                if event is None:
                    self._exclude(name, "PyEphem: " + reason)
                    continue
                self._add(name, kind + suffix, place.key, jd0h,
                          (estimate - event) * 1440.0)

    # -------------------------------------------------------------- summary

    def summary(self):
        """{body: {quantity: {n, median, p95, max, worst_jd, worst_place, worst}}}
        over absolute errors."""
        groups = {}
        for body, q, place, jd, err in self.records:
            groups.setdefault((body, q), []).append((abs(err), err, jd, place))
        out = {}
        for (body, q), rows in groups.items():
            rows.sort(key=lambda r: r[0])
            n = len(rows)
            worst = rows[-1]
            out.setdefault(body, {})[q] = dict(
                n=n, median=_quantile([r[0] for r in rows], 0.5),
                p95=_quantile([r[0] for r in rows], 0.95), max=worst[0],
                worst=worst[1], worst_jd=worst[2], worst_place=worst[3])
        return out


def _quantile(sorted_values, f):
    if not sorted_values:
        return float("nan")
    i = f * (len(sorted_values) - 1)
    lo = int(math.floor(i))
    hi = min(lo + 1, len(sorted_values) - 1)
    return sorted_values[lo] + (sorted_values[hi] - sorted_values[lo]) * (i - lo)


def date_text(jd):
    """1990-04-19 00:00 (UT) for a JD, to the nearest minute."""
    minute = 1.0 / 1440
    d = ephem.Date(round((jd - EPHEM_EPOCH_JD) / minute) * minute + 1e-7)
    return d.datetime().strftime("%Y-%m-%d %H:%M")


ENVELOPE_FILE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "envelope.json")


def load_envelope(path=ENVELOPE_FILE):
    with open(path) as f:
        return json.load(f)
