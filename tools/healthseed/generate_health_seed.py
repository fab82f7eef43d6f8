#!/usr/bin/env python3
"""Writes the health and check-in collections of the simulated server's demo seed.

  healthStandards  a growth standard per gender (1 boy, 2 girl) for the months 0 to 216: the median
                   height and weight and the limits three standard deviations above and below, from
                   smooth curves through a few plausible anchor ages (no published table is used)
  health           the demo children's height and weight records over the years; one record is
                   listed out of date order, and the newest of 张子涵 lies exactly on the upper
                   height limit of her age
  security         arrival and leaving records of a school term starting 2025-09-01: its first eight
                   weeks for the 30 pupils of class 1011, all twenty weeks (across the year end) for
                   the two siblings of class 1022, with late arrivals, early leavings and a few
                   Saturday make-up days

The collections are written into sim/seed/demo.json as top-level keys after "education" (replacing
any earlier copy of them); the rest of the file is left as it is.

    python3 tools/healthseed/generate_health_seed.py [path/to/demo.json]
"""
import datetime
import json
import math
import os
import random
import re
import sys

MONTHS = 216
KEYS = ("healthStandards", "health", "security")

# Median height (cm) and weight (kg) at whole years 0 to 18.
HEIGHT = {
    1: [50, 76, 88, 96, 104, 111, 117, 124, 130, 135, 140, 146, 153, 161, 167, 170.5, 172, 173, 173.5],
    2: [49, 75, 87, 95, 103, 110, 116, 122, 128, 134, 140, 146, 152, 156, 158, 159, 160, 160.5, 160.5],
}
WEIGHT = {
    1: [3.3, 10, 12.5, 14.5, 16.5, 18.5, 21, 24, 27, 30, 34, 38, 43, 48, 53, 57, 60, 62, 64],
    2: [3.2, 9.4, 12, 14, 16, 18, 20, 23, 26, 29.5, 33, 37, 41, 45, 48, 50, 51.5, 52.5, 53],
}


def smooth(anchors, month):
    """A cubic through the anchor years around `month` (Catmull-Rom), so the curve has no kinks."""
    t = month / 12.0
    i = min(int(t), len(anchors) - 2)
    f = t - i
    p0 = anchors[max(i - 1, 0)]
    p1, p2 = anchors[i], anchors[i + 1]
    p3 = anchors[min(i + 2, len(anchors) - 1)]
    return 0.5 * ((2 * p1) + (-p0 + p2) * f + (2 * p0 - 5 * p1 + 4 * p2 - p3) * f * f
                  + (-p0 + 3 * p1 - 3 * p2 + p3) * f * f * f)


def standard_row(gender, month):
    height = smooth(HEIGHT[gender], month)
    weight = smooth(WEIGHT[gender], month)
    height_sd = 0.042 * height
    weight_log_sd = 0.13
    return {
        "gender": gender,
        "month": month,
        "height": round(height, 1),
        "heightP3sd": round(height + 3 * height_sd, 1),
        "heightS3sd": round(height - 3 * height_sd, 1),
        "weight": round(weight, 1),
        "weightP3sd": round(weight * math.exp(3 * weight_log_sd), 1),
        "weightS3sd": round(weight * math.exp(-3 * weight_log_sd), 1),
    }


def standards():
    rows = []
    for gender in (1, 2):
        for month in range(MONTHS + 1):
            rows.append(dict({"id": len(rows) + 1}, **standard_row(gender, month)))
    return rows


def months_between(birthday, day):
    return (day.year - birthday.year) * 12 + (day.month - birthday.month)


def health_records(children):
    rng = random.Random(53)
    records = []
    for child in children:
        birthday = datetime.date.fromisoformat(child["birthday"])
        for index, day_text in enumerate(child["days"]):
            day = datetime.date.fromisoformat(day_text)
            row = standard_row(child["gender"], months_between(birthday, day))
            if child.get("onLimit") and index == len(child["days"]) - 1:
                height = row["heightP3sd"]
            else:
                height = round(row["height"] * (1 + rng.uniform(-0.03, 0.05)), 1)
            weight = round(row["weight"] * (1 + rng.uniform(-0.08, 0.12)), 1)
            records.append({"studentId": child["id"], "date": day_text, "height": height, "weight": weight})
    for number, record in enumerate(records, start=1):
        record["id"] = number
    return [dict([("id", r["id"])] + [(k, v) for k, v in r.items() if k != "id"]) for r in records]


BEIJING = datetime.timezone(datetime.timedelta(hours=8))


def msecs(day, hour, minute):
    moment = datetime.datetime(day.year, day.month, day.day, hour, minute, tzinfo=BEIJING)
    return int(moment.timestamp()) * 1000


def check_ins(pupils, term_begin, saturdays):
    rng = random.Random(107)
    records = []
    first = datetime.date.fromisoformat(term_begin)
    days = []
    for offset in range(max(pupil[3] for pupil in pupils) * 7):
        day = first + datetime.timedelta(days=offset)
        if day.weekday() < 5 or day.isoformat() in saturdays:
            days.append(day)
    for day in days:
        for pupil in pupils:
            if (day - first).days >= pupil[3] * 7:
                continue
            # Some days a pupil is absent; some arrivals or leavings were not scanned.
            if rng.random() < 0.03:
                continue
            reach_minute = rng.randint(61, 75) if rng.random() < 0.06 else rng.randint(30, 58)
            leave_minute = rng.randint(-25, 5) if rng.random() < 0.05 else rng.randint(0, 40)
            reach = 0 if rng.random() < 0.01 else msecs(day, 7 + reach_minute // 60, reach_minute % 60)
            leave_hour, leave_min = divmod(16 * 60 + 30 + leave_minute, 60)
            leave = 0 if rng.random() < 0.01 else msecs(day, leave_hour, leave_min)
            records.append({
                "studentId": pupil[0], "studentName": pupil[1], "classesId": pupil[2],
                "date": day.isoformat(),
                "reachTime": reach, "reachOver": reach != 0 and reach_minute > 60,
                "leaveTime": leave, "leaveOver": leave != 0 and leave_minute < 0,
            })
    for number, record in enumerate(records, start=1):
        record["id"] = number
    return [dict([("id", r["id"])] + [(k, v) for k, v in r.items() if k != "id"]) for r in records]


CLASS_1011 = [(4001, "张子涵"), (4004, "孙浩然"), (4005, "周欣怡"), (4007, "黄诗琪"), (4008, "林子墨"),
              (4009, "郑雨桐")]
MORE_NAMES = ["王一鸣", "李思琪", "赵子豪", "陈雨涵", "刘浩宇", "杨梓涵", "吴佳怡", "徐子轩", "朱诗涵",
              "胡俊熙", "郭欣妍", "何宇航", "罗梓萱", "梁浩然", "宋雨桐", "谢子墨", "韩佳琪", "唐一诺",
              "冯梓睿", "许可馨", "邓子骞", "曹雨欣", "彭浩轩", "曾思彤"]


def collections():
    children = [
        {"id": 4001, "birthday": "2019-05-12", "gender": 2, "onLimit": True,
         # The 2024-01 measurement is listed after the later ones: the server keeps the order it got.
         "days": ["2022-06-08", "2022-12-05", "2023-06-12", "2024-09-10", "2025-03-11", "2024-01-15",
                  "2025-09-09", "2026-03-10"]},
        {"id": 4002, "birthday": "2017-08-20", "gender": 1,
         "days": ["2020-09-01", "2021-03-02", "2022-03-08", "2023-03-07", "2024-03-05", "2025-03-04",
                  "2026-03-03"]},
        {"id": 4014, "birthday": "2015-10-03", "gender": 2, "days": ["2024-10-09", "2025-10-08"]},
        {"id": 4015, "birthday": "2015-10-03", "gender": 1, "days": ["2024-10-09", "2025-10-08"]},
    ]
    # (id, name, class, weeks): the class of 30 over the first eight weeks, the siblings over a
    # whole term of twenty weeks, across the year end.
    pupils = [(sid, name, 1011, 8) for sid, name in CLASS_1011]
    pupils += [(4101 + i, name, 1011, 8) for i, name in enumerate(MORE_NAMES)]
    pupils += [(4014, "钱多多", 1022, 20), (4015, "钱乐乐", 1022, 20)]
    return {
        "healthStandards": standards(),
        "health": health_records(children),
        "security": check_ins(pupils, "2025-09-01", {"2025-09-28", "2025-10-11"}),
    }


def block(key, records):
    lines = ["  \"%s\": [" % key]
    for i, record in enumerate(records):
        text = json.dumps(record, ensure_ascii=False, separators=(", ", ": "))
        lines.append("    " + text + ("," if i + 1 < len(records) else ""))
    lines.append("  ],")
    return "\n".join(lines)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "sim", "seed", "demo.json")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    for key in KEYS:
        text = re.sub(r'\n  "%s": \[\n.*?\n  \],' % key, "", text, flags=re.S)
    anchor = re.search(r'\n  "education": .*\n', text)
    generated = "\n".join(block(key, records) for key, records in collections().items())
    text = text[:anchor.end()] + generated + "\n" + text[anchor.end():]
    json.loads(text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
