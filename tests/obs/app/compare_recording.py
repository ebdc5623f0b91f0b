#!/usr/bin/env python3
"""Holds the frames of an obs recording (raw RGBA of the whole canvas) against others.

compare_recording.py effect REC.rgba CANVAS_W CANVAS_H X Y W H REF.rgba INPUT.rgba
    The rectangle of the recorded frames must equal frames of the reference stream (frames of W x H,
    in time order, the first drawn at the effect's first frame) exactly: the last recorded frame any
    reference frame (obs draws the filter from the moment the scene collection loads, before the
    recording starts), and every frame before it the reference frame before its successor's, from a
    frame among the first PREFIX on (the effect's history from a stall at its start takes that long
    to fade) and for at least MATCHED frames. Where obs repeated a frame because its rendering
    lagged, a recorded frame may instead repeat the frame after it (such repeats are counted and
    reported). The rectangle must also differ from INPUT.rgba (the filtered source's own picture),
    or the effect did nothing.

compare_recording.py same REC.rgba OTHER.rgba CANVAS_W CANVAS_H X Y W H
    The rectangle of every frame of both recordings must be exactly the first frame's rectangle of
    OTHER: the part of the scene outside the filtered source, drawn as without the filter.
"""
import sys

PREFIX = 60
MATCHED = 20


def read_frames(path, width, height):
    size = width * height * 4
    with open(path, "rb") as stream:
        data = stream.read()
    return [data[i:i + size] for i in range(0, len(data) - size + 1, size)]


def crop(frame, canvas_width, x, y, width, height):
    rows = []
    for row in range(y, y + height):
        start = (row * canvas_width + x) * 4
        rows.append(frame[start:start + width * 4])
    return b"".join(rows)


def worst_difference(a, b):
    if a == b:
        return 0
    return max(abs(p - q) for p, q in zip(a, b))


def effect(args):
    rec_path, canvas_w, canvas_h = args[0], int(args[1]), int(args[2])
    x, y, w, h = (int(v) for v in args[3:7])
    ref_path, input_path = args[7], args[8]
    recorded = [crop(f, canvas_w, x, y, w, h) for f in read_frames(rec_path, canvas_w, canvas_h)]
    reference = read_frames(ref_path, w, h)
    source = read_frames(input_path, w, h)[0]
    if any(frame == source for frame in recorded):
        print("a recorded frame shows the source's own picture: the effect did not draw")
        return 1

    index = {}
    for i, frame in enumerate(reference):
        index.setdefault(frame, i)
    last = len(recorded) - 1
    if recorded[last] not in index:
        print(f"the last recorded frame equals no reference frame (closest differs by up to "
              f"{min(worst_difference(recorded[last], frame) for frame in reference)})")
        return 1
    # Backwards from the last frame, as far as every frame equals the reference frame before the
    # one its successor equals, or repeats its successor.
    match = index[recorded[last]]
    start, repeated = last, 0
    for k in range(last - 1, -1, -1):
        if match > 0 and recorded[k] == reference[match - 1]:
            match -= 1
        elif recorded[k] == recorded[k + 1]:
            repeated += 1
        else:
            break
        start = k
    if start >= PREFIX:
        print(f"recorded frame {start - 1} differs from reference frame {match - 1} by up to "
              f"{worst_difference(recorded[start - 1], reference[match - 1])}; the frames agree only "
              f"from frame {start} on")
        return 1
    if last + 1 - start < MATCHED:
        print(f"only {last + 1 - start} recorded frames agree")
        return 1
    if repeated > (last + 1 - start) // 5:
        print(f"{repeated} of {last + 1 - start} frames repeated: obs lagged too much to judge the timing")
        return 1
    print(f"recorded frames {start} to {last} equal reference frames {match} to {index[recorded[last]]} "
          f"exactly ({repeated} repeated by obs)")
    return 0


def same(args):
    rec_path, other_path, canvas_w, canvas_h = args[0], args[1], int(args[2]), int(args[3])
    x, y, w, h = (int(v) for v in args[4:8])
    recorded = read_frames(rec_path, canvas_w, canvas_h)
    others = read_frames(other_path, canvas_w, canvas_h)
    if not recorded or not others:
        print("an empty recording")
        return 1
    expected = crop(others[0], canvas_w, x, y, w, h)
    for name, frames in (("with the filter", recorded), ("without it", others)):
        for k, frame in enumerate(frames):
            difference = worst_difference(crop(frame, canvas_w, x, y, w, h), expected)
            if difference:
                print(f"frame {k} {name}: the rest of the scene differs by up to {difference}")
                return 1
    print(f"{len(recorded)} and {len(others)} frames: the rest of the scene is untouched")
    return 0


if __name__ == "__main__":
    modes = {"effect": effect, "same": same}
    if len(sys.argv) < 2 or sys.argv[1] not in modes:
        print(__doc__)
        sys.exit(2)
    sys.exit(modes[sys.argv[1]](sys.argv[2:]))
