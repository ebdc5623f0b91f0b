#!/usr/bin/env python3
"""compare_frames.py A.rgba B.rgba WIDTH HEIGHT FRAMES MAX_DIFF MAX_MEAN: compares two raw RGBA
streams frame by frame; prints the worst channel difference and the mean difference per frame and
fails when any frame exceeds either limit or a stream is short."""
import sys


def main():
    a_path, b_path = sys.argv[1], sys.argv[2]
    width, height, frames = int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])
    max_diff, max_mean = int(sys.argv[6]), float(sys.argv[7])
    size = width * height * 4
    with open(a_path, "rb") as a_file, open(b_path, "rb") as b_file:
        a, b = a_file.read(), b_file.read()
    if len(a) < size * frames or len(b) < size * frames:
        print(f"short stream: {len(a) // size} and {len(b) // size} frames, {frames} wanted")
        return 1
    failed = False
    worst_all, mean_all = 0, 0.0
    for f in range(frames):
        fa = a[f * size:(f + 1) * size]
        fb = b[f * size:(f + 1) * size]
        diffs = [abs(x - y) for x, y in zip(fa, fb)]
        worst, mean = max(diffs), sum(diffs) / size
        worst_all, mean_all = max(worst_all, worst), max(mean_all, mean)
        if worst > max_diff or mean > max_mean:
            print(f"frame {f}: worst channel difference {worst}, mean {mean:.3f}")
            failed = True
    print(f"{frames} frames: worst channel difference {worst_all}, worst frame mean {mean_all:.3f}")
    return 1 if failed else 0


def changed():
    """compare_frames.py --changed A.rgba B.rgba: fails when the two streams are identical."""
    with open(sys.argv[2], "rb") as a_file, open(sys.argv[3], "rb") as b_file:
        a, b = a_file.read(), b_file.read()
    if not a or a == b[: len(a)]:
        print("the effect left the picture unchanged")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(changed() if sys.argv[1] == "--changed" else main())
