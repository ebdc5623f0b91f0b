#!/usr/bin/env python3
"""Holds the frames of an obs recording (raw RGBA of the whole canvas) against others.

compare_recording.py effect REC.rgba CANVAS_W CANVAS_H X Y W H REF.rgba INPUT.rgba
    The rectangle of the recorded frames must equal frames of the reference stream (frames of W x H,
    in time order, the first drawn at the effect's first frame) exactly. Matching
    starts at the first recorded frame that equals any reference frame, among the first PREFIX ones
    (obs draws the filter from the moment the scene collection loads, before the recording starts,
    and the effect's history from a stall at its start may take that long to fade); from there each
    recorded frame must equal the next reference frame, for at least MATCHED frames. Where obs
    repeated a frame because its rendering lagged, a recorded frame may instead repeat the frame
    before it (such repeats are counted and reported). The rectangle must also differ from INPUT.rgba
    (the filtered source's own picture), or the effect did nothing.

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
    start = match = None
    for k in range(min(PREFIX, len(recorded))):
        if recorded[k] in index:
            start, match = k, index[recorded[k]]
            break
    if start is None:
        print(f"none of the first {PREFIX} recorded frames equals a reference frame")
        return 1
    first, repeated = match, 0
    for k in range(start + 1, len(recorded)):
        following = match + 1
        if following >= len(reference):
            print(f"recorded frame {k} is past the reference's {len(reference)} frames")
            return 1
        if recorded[k] == reference[following]:
            match = following
            continue
        if recorded[k] == recorded[k - 1]:
            repeated += 1
            continue
        difference = worst_difference(recorded[k], reference[following])
        print(f"recorded frame {k} differs from reference frame {following} by up to {difference} "
              f"(and is no repeat of the frame before)")
        return 1
    if repeated > len(recorded) // 5:
        print(f"{repeated} of {len(recorded)} frames repeated: obs lagged too much to judge the timing")
        return 1
    if len(recorded) - start < MATCHED:
        print(f"only {len(recorded) - start} recorded frames from the first match on")
        return 1
    print(f"recorded frames {start} to {len(recorded) - 1} equal reference frames {first} to {match} "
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
