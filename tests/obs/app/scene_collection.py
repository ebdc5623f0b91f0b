#!/usr/bin/env python3
"""Writes an obs scene collection of one scene, "Scene", whose sources sit at pixel positions.

scene_collection.py OUT.json SOURCE...
    Each SOURCE is a JSON object: {"name", "x", "y"} and either "image" (a picture file) or
    "colour" ([width, height, 0xAABBGGRR]); "filters" optionally maps a filter id to its settings.
    Later sources are drawn over earlier ones.
"""
import json
import sys


def source_of(item):
    if "image" in item:
        source = {"id": "image_source", "versioned_id": "image_source", "settings": {"file": item["image"]}}
    else:
        width, height, colour = item["colour"]
        source = {"id": "color_source", "versioned_id": "color_source_v3",
                  "settings": {"color": colour, "width": width, "height": height}}
    source["name"] = item["name"]
    source["filters"] = [{"id": filter_id, "versioned_id": filter_id, "name": filter_id, "settings": settings}
                         for filter_id, settings in item.get("filters", {}).items()]
    return source


def main():
    out, items = sys.argv[1], [json.loads(text) for text in sys.argv[2:]]
    # align 5: the item's position is its top left corner.
    scene_items = [{"name": item["name"], "id": i + 1, "visible": True, "pos": {"x": item["x"], "y": item["y"]},
                    "scale": {"x": 1, "y": 1}, "align": 5} for i, item in enumerate(items)]
    scene = {"id": "scene", "versioned_id": "scene", "name": "Scene",
             "settings": {"id_counter": len(items), "items": scene_items}}
    collection = {"name": "AppTest", "current_scene": "Scene", "current_program_scene": "Scene",
                  "scene_order": [{"name": "Scene"}], "sources": [scene] + [source_of(item) for item in items]}
    with open(out, "w") as stream:
        json.dump(collection, stream, indent=1)
    return 0


if __name__ == "__main__":
    sys.exit(main())
