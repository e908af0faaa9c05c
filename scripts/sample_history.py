#!/usr/bin/env python3
"""Writes a believable KWX history and a KWX file of courses, for looking at the program with data in it.

    scripts/sample_history.py FOLDER

makes FOLDER/history.kwx (runs and rides over eight weeks of spring and autumn, with laps, tracks, heart rate and
cadence; some start just before and just after midnight on the days that clocks change in central Europe) and
FOLDER/courses.kwx (two courses with their course points). The same files come out each time.
"""

import datetime
import math
import pathlib
import random
import sys

NAMESPACE = "http://velmor.example/xmlschemas/KorrimoDatabase/v2"
HOME = (47.3769, 8.5417)
UTC = datetime.timezone.utc


def iso(moment):
    return moment.astimezone(UTC).strftime("%Y-%m-%dT%H:%M:%SZ")


def loop(rng, length_m, points):
    """Positions along a wobbly loop of about `length_m` metres that starts and ends at home."""
    radius = length_m / (2 * math.pi)
    phase = rng.uniform(0, 2 * math.pi)
    lat0, lon0 = HOME
    result = []
    for i in range(points):
        a = 2 * math.pi * i / max(points - 1, 1)
        r = radius * (1 + 0.15 * math.sin(3 * a + phase))
        north = r * (math.sin(a + phase) - math.sin(phase))
        east = r * (math.cos(a + phase) - math.cos(phase))
        result.append((lat0 + north / 111_320, lon0 + east / (111_320 * math.cos(math.radians(lat0)))))
    return result


def track(rng, start, seconds, length_m, sport, step=5, offset_m=0.0, positions=None):
    points = seconds // step + 1
    positions = positions or loop(rng, length_m, points)
    base_hr = 138 if sport == "Running" else 128
    rows = []
    for i, (lat, lon) in enumerate(positions):
        t = i * step
        altitude = 410 + 35 * math.sin(i / points * 2 * math.pi) + 8 * math.sin(i / 17)
        hr = int(base_hr + 18 * math.sin(i / points * math.pi) + rng.randint(-3, 3))
        cadence = (85 if sport == "Running" else 88) + rng.randint(-4, 4)
        rows.append(
            f"<Trackpoint><Time>{iso(start + datetime.timedelta(seconds=t))}</Time>"
            f"<Position><LatitudeDegrees>{lat:.7f}</LatitudeDegrees><LongitudeDegrees>{lon:.7f}</LongitudeDegrees>"
            f"</Position><AltitudeMeters>{altitude:.1f}</AltitudeMeters>"
            f"<DistanceMeters>{offset_m + length_m * i / max(points - 1, 1):.1f}</DistanceMeters>"
            f"<HeartRateBpm><Value>{hr}</Value></HeartRateBpm><Cadence>{cadence}</Cadence></Trackpoint>")
    return "<Track>" + "\n".join(rows) + "</Track>"


def activity(rng, start, sport, minutes, km, laps, notes=None):
    seconds = minutes * 60
    lap_seconds = seconds // laps
    body = []
    for lap in range(laps):
        lap_start = start + datetime.timedelta(seconds=lap * lap_seconds)
        lap_m = km * 1000 / laps
        calories = int(lap_m / 1000 * (70 if sport == "Running" else 28))
        body.append(
            f"<Lap StartTime='{iso(lap_start)}'><TotalTimeSeconds>{lap_seconds}</TotalTimeSeconds>"
            f"<DistanceMeters>{lap_m:.1f}</DistanceMeters><MaximumSpeed>{lap_m / lap_seconds * 1.35:.3f}"
            f"</MaximumSpeed><Calories>{calories}</Calories>"
            f"<AverageHeartRateBpm><Value>{rng.randint(140, 152)}</Value></AverageHeartRateBpm>"
            f"<MaximumHeartRateBpm><Value>{rng.randint(165, 178)}</Value></MaximumHeartRateBpm>"
            f"<Intensity>Active</Intensity><Cadence>{rng.randint(82, 90)}</Cadence>"
            f"<TriggerMethod>{'Distance' if laps > 1 else 'Manual'}</TriggerMethod>"
            f"{track(rng, lap_start, lap_seconds, lap_m, sport, offset_m=lap * lap_m)}</Lap>")
    note = f"<Notes>{notes}</Notes>" if notes else ""
    return f"<Activity Sport='{sport}'><Id>{iso(start)}</Id>{''.join(body)}{note}</Activity>"


def history(rng):
    cet = datetime.timezone(datetime.timedelta(hours=1))
    cest = datetime.timezone(datetime.timedelta(hours=2))
    plan = [
        # Spring: central European clocks go forward on Sunday 29 March 2026.
        (datetime.datetime(2026, 3, 10, 18, 5, tzinfo=cet), "Running", 42, 8.1, 2, "Easy run along the river."),
        (datetime.datetime(2026, 3, 12, 7, 30, tzinfo=cet), "Biking", 75, 31.4, 3, None),
        (datetime.datetime(2026, 3, 15, 9, 0, tzinfo=cet), "Running", 95, 18.2, 4, "Long run, legs felt heavy."),
        (datetime.datetime(2026, 3, 18, 18, 15, tzinfo=cet), "Running", 38, 7.4, 1, None),
        (datetime.datetime(2026, 3, 21, 10, 0, tzinfo=cet), "Biking", 150, 62.0, 4, None),
        (datetime.datetime(2026, 3, 24, 18, 0, tzinfo=cet), "Running", 50, 10.0, 5, "Intervals: 5 x 2 km."),
        # Just after midnight on the Sunday of the change, still in winter time.
        (datetime.datetime(2026, 3, 29, 0, 20, tzinfo=cet), "Running", 30, 5.6, 1, "Night run before the clocks changed."),
        # Just after midnight on the Monday after it, in summer time: the next week.
        (datetime.datetime(2026, 3, 30, 0, 15, tzinfo=cest), "Running", 28, 5.2, 1, None),
        (datetime.datetime(2026, 4, 1, 18, 30, tzinfo=cest), "Biking", 65, 27.5, 2, None),
        (datetime.datetime(2026, 4, 4, 8, 0, tzinfo=cest), "Running", 105, 21.1, 4, "Half marathon, 1:45."),
        # Autumn: clocks go back on Sunday 25 October 2026.
        (datetime.datetime(2026, 10, 20, 17, 45, tzinfo=cest), "Running", 45, 8.8, 2, None),
        (datetime.datetime(2026, 10, 24, 23, 40, tzinfo=cest), "Running", 25, 4.9, 1, "Late Saturday jog."),
        (datetime.datetime(2026, 10, 25, 23, 50, tzinfo=cet), "Other", 40, 3.0, 1, "Gym."),
        (datetime.datetime(2026, 10, 28, 7, 0, tzinfo=cet), "Biking", 80, 33.0, 3, None),
        (datetime.datetime(2026, 11, 1, 9, 30, tzinfo=cet), "Running", 70, 13.5, 3, None),
    ]
    activities = "\n".join(activity(rng, *row) for row in plan)
    return (f"<?xml version='1.0' encoding='UTF-8'?>\n<KorrimoDatabase xmlns='{NAMESPACE}'>\n"
            f"<Activities>\n{activities}\n</Activities>\n</KorrimoDatabase>\n")


def course(rng, name, km, points):
    start = datetime.datetime(2026, 5, 2, 8, 0, tzinfo=UTC)
    seconds = int(km * 1000 / 4.2)
    length = km * 1000
    # The course points lie on the course's own track.
    positions = loop(random.Random(name), length, seconds // 10 + 1)
    text = track(rng, start, seconds, length, "Biking", step=10, positions=positions)
    marks = []
    for fraction, label, kind in points:
        index = int(fraction * (len(positions) - 1))
        lat, lon = positions[index]
        marks.append(
            f"<CoursePoint><Name>{label}</Name><Time>{iso(start + datetime.timedelta(seconds=index * 10))}</Time>"
            f"<Position><LatitudeDegrees>{lat:.7f}</LatitudeDegrees><LongitudeDegrees>{lon:.7f}</LongitudeDegrees>"
            f"</Position><PointType>{kind}</PointType></CoursePoint>")
    return (f"<Course><Name>{name}</Name><Lap><TotalTimeSeconds>{seconds}</TotalTimeSeconds>"
            f"<DistanceMeters>{length:.1f}</DistanceMeters><Intensity>Active</Intensity></Lap>"
            f"{text}{''.join(marks)}</Course>")


def courses(rng):
    body = "\n".join([
        course(rng, "Lake loop", 24.0, [(0.3, "Climb", "Summit"), (0.5, "Fountain", "Water"), (0.8, "Turn", "Left")]),
        course(rng, "Hills & bakery", 41.0, [(0.2, "Bakery", "Food"), (0.45, "Pass", "Summit"),
                                              (0.6, "Steep drop", "Danger"), (0.9, "Sprint", "Sprint")]),
    ])
    return (f"<?xml version='1.0' encoding='UTF-8'?>\n<KorrimoDatabase xmlns='{NAMESPACE}'>\n"
            f"<Courses>\n{body}\n</Courses>\n</KorrimoDatabase>\n").replace("& ", "&amp; ")


def main():
    folder = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "history.kwx").write_text(history(random.Random(7)), encoding="utf-8")
    (folder / "courses.kwx").write_text(courses(random.Random(8)), encoding="utf-8")


if __name__ == "__main__":
    main()
