#!/usr/bin/python3
# SPDX-License-Identifier: LGPL-2.1-or-later
# Writes sun-ephem.tsv, the sun events of local days computed with PyEphem (Debian's python3-ephem),
# an astronomy library independent of Feriale's own series. Run by hand: python3 sun-ephem.py
#
# A day's events hang on its solar transit, the one that falls on the local date: the rising events
# are the crossings between the antitransit before it and the transit, the setting events those
# between the transit and the antitransit after it. The sun's centre is taken at -0.833° for sunrise
# and sunset and at -6° for dawn and dusk, without refraction of its own (pressure 0).

import datetime
import math
import zoneinfo

import ephem

PLACES = [
    # name, latitude, longitude, zone, first day, days
    ('70N', 70.0, 25.0, 'Europe/Oslo', '2024-01-01', 366),
    ('70S', -70.0, 2.5, 'Antarctica/Troll', '2024-01-01', 366),
    ('NewYork', 40.7128, -74.0060, 'America/New_York', '2024-01-01', 366),
    ('Chicago', 41.8781, -87.6298, 'America/Chicago', '2024-01-01', 366),
    ('Denver', 39.7392, -104.9903, 'America/Denver', '2024-01-01', 366),
    ('Utqiagvik', 71.2906, -156.7886, 'America/Anchorage', '2024-01-01', 366),
    ('Tromso', 69.6492, 18.9553, 'Europe/Oslo', '2026-06-19', 5),
    ('Tromso', 69.6492, 18.9553, 'Europe/Oslo', '2026-12-19', 5),
    ('Reykjavik', 64.1466, -21.9426, 'Atlantic/Reykjavik', '2024-06-19', 5),
    ('Halifax', 44.6488, -63.5752, 'America/Halifax', '2024-07-09', 3),
    ('Halifax', 44.6488, -63.5752, 'America/Halifax', '2024-08-09', 3),
    ('Santiago', -33.4489, -70.6693, 'America/Santiago', '2024-02-15', 3),
]

EVENTS = [('dawn', '-6', True), ('sunrise', '-0.833', True), ('sunset', '-0.833', False), ('dusk', '-6', False)]


def to_utc(local):
    return local.astimezone(datetime.timezone.utc).replace(tzinfo=None)


def local_text(moment, zone, day):
    """The local wall clock of a UTC ephem date, with the day difference to `day` when not 0."""
    utc = ephem.Date(moment).datetime().replace(tzinfo=datetime.timezone.utc)
    seconds = utc.timestamp()
    utc = datetime.datetime.fromtimestamp(round(seconds), datetime.timezone.utc)
    local = utc.astimezone(zone)
    text = local.strftime('%H:%M:%S')
    shift = (local.date() - day).days
    return text if shift == 0 else '%s%+d' % (text, shift)


def day_events(observer, sun, zone, day):
    midnight = datetime.datetime.combine(day, datetime.time(), zone)
    observer.horizon = '0'
    observer.date = to_utc(midnight)
    transit = observer.next_transit(sun)
    if ephem.Date(transit).datetime().replace(tzinfo=datetime.timezone.utc).astimezone(zone).date() != day:
        raise RuntimeError('no transit on %s' % day)
    before = observer.previous_antitransit(sun, start=transit)
    after = observer.next_antitransit(sun, start=transit)
    fields = []
    for _, horizon, rising in EVENTS:
        observer.horizon = horizon
        start = before if rising else transit
        end = transit if rising else after
        observer.date = start
        try:
            moment = observer.next_rising(sun, use_center=True) if rising else observer.next_setting(sun, use_center=True)
        except (ephem.AlwaysUpError, ephem.NeverUpError):
            moment = None
        if moment is not None and moment < end:
            fields.append(local_text(moment, zone, day))
            continue
        observer.date = transit
        sun.compute(observer)
        fields.append('up' if math.degrees(sun.alt) > float(horizon) else 'down')
    return fields


def main():
    lines = ['# Sun events of local days from PyEphem %s (Debian python3-ephem), written by sun-ephem.py.' % ephem.__version__,
             '# place\tlatitude\tlongitude\tzone\tdate\tdawn\tsunrise\tsunset\tdusk',
             '# An event is the local wall-clock time, +1 or -1 when on the next or previous local date;',
             '# "up" or "down" when the sun stays above or below the event\'s altitude that day.']
    for name, latitude, longitude, zone_name, first, days in PLACES:
        zone = zoneinfo.ZoneInfo(zone_name)
        observer = ephem.Observer()
        observer.lat = str(latitude)
        observer.lon = str(longitude)
        observer.elevation = 0
        observer.pressure = 0
        sun = ephem.Sun()
        day = datetime.date.fromisoformat(first)
        for _ in range(days):
            fields = day_events(observer, sun, zone, day)
            lines.append('\t'.join([name, str(latitude), str(longitude), zone_name, day.isoformat()] + fields))
            day += datetime.timedelta(days=1)
    with open('sun-ephem.tsv', 'w', encoding='utf-8') as out:
        out.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
