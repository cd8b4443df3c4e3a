"""Checks a frame the window wrote against the scene it shows.

Reads the PNG (zlib and struct only), places the scene's objects on screen the
way the engine's camera does, and looks at the pixels there. Used by the
render_*.sh end-to-end tests.
"""
import json
import math
import struct
import sys
import zlib
from pathlib import Path


def read_png(path):
    """(width, height, rows of (r, g, b) tuples from the top) of an 8-bit RGB(A) PNG."""
    data = Path(path).read_bytes()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path} is not a PNG file")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, color = struct.unpack(">IIBB", body[:10])
            if depth != 8 or color not in (2, 6):
                raise ValueError(f"{path}: only 8-bit RGB or RGBA is read here")
            channels = 3 if color == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def quat_from_euler(degrees):
    """The rotation a scene's "rotation" (degrees about x, y, z) stands for, as (w, x, y, z)."""
    cx, cy, cz = (math.cos(math.radians(d) / 2) for d in degrees)
    sx, sy, sz = (math.sin(math.radians(d) / 2) for d in degrees)
    return (cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz,
            cx * sy * cz + sx * cy * sz, cx * cy * sz - sx * sy * cz)


def rotate(q, v):
    w, x, y, z = q
    u = (x, y, z)
    t = [2 * (u[1] * v[2] - u[2] * v[1]), 2 * (u[2] * v[0] - u[0] * v[2]), 2 * (u[0] * v[1] - u[1] * v[0])]
    return [v[0] + w * t[0] + (u[1] * t[2] - u[2] * t[1]),
            v[1] + w * t[1] + (u[2] * t[0] - u[0] * t[2]),
            v[2] + w * t[2] + (u[0] * t[1] - u[1] * t[0])]


def conjugate(q):
    return (q[0], -q[1], -q[2], -q[3])


class Scene:
    """The root-level objects of the scene files by path ("Board/Tile3"), with world positions."""

    def __init__(self, *files):
        self.objects = {}
        for f in files:
            for o in json.loads(Path(f).read_text())["objects"]:
                self._add(o, "", (0, 0, 0), (1, 0, 0, 0), True, None)

    def _add(self, o, prefix, origin, turn, active, parent):
        path = prefix + o["name"]
        local = o.get("position", [0, 0, 0])
        world = [a + b for a, b in zip(origin, rotate(turn, local))]
        rotation = quat_from_euler(o.get("rotation", [0, 0, 0]))
        w1, x1, y1, z1 = turn
        w2, x2, y2, z2 = rotation
        combined = (w1 * w2 - x1 * x2 - y1 * y2 - z1 * z2, w1 * x2 + x1 * w2 + y1 * z2 - z1 * y2,
                    w1 * y2 - x1 * z2 + y1 * w2 + z1 * x2, w1 * z2 + x1 * y2 - y1 * x2 + z1 * w2)
        entry = {"json": o, "position": world, "rotation": combined, "parent": parent,
                 "active": active and o.get("active", True) and not o.get("template", False),
                 "components": {c["type"]: c for c in o.get("components", [])}}
        self.objects[path] = entry
        for child in o.get("children", []):
            self._add(child, path + "/", world, combined, entry["active"], path)

    def camera(self):
        for entry in self.objects.values():
            if entry["json"].get("tag") == "MainCamera" and entry["active"]:
                return entry
        raise ValueError("the scene has no active camera tagged MainCamera")

    def to_screen(self, point, width, height):
        """Pixel (x, y from the top) where the main camera shows a world point; None behind it."""
        cam = self.camera()
        fields = cam["components"]["Camera"]
        fov = fields.get("fieldOfView", 60.0)
        if width > height and fields.get("landscapeFieldOfView", 0) > 0:
            fov = fields["landscapeFieldOfView"]
        view = rotate(conjugate(cam["rotation"]), [p - c for p, c in zip(point, cam["position"])])
        if view[2] <= 0:
            return None
        tan_half = math.tan(math.radians(fov) / 2)
        ndc = (view[0] / (view[2] * tan_half * width / height), view[1] / (view[2] * tan_half))
        return ((ndc[0] * 0.5 + 0.5) * width, height - (ndc[1] * 0.5 + 0.5) * height)

    def widget_rects(self, width, height, hidden_too=False):
        """Screen rectangles (x0, y0, x1, y1 from the top) of the active widgets that draw
        something (with hidden_too, of those hidden as well), by object path."""
        rects, cache = {}, {}

        def rect_of(path):
            if path in cache:
                return cache[path]
            entry = self.objects[path]
            parent = entry["parent"]
            while parent and "RectTransform" not in self.objects[parent]["components"]:
                parent = self.objects[parent]["parent"]
            pmin, pmax = ((0, 0), (width, height)) if parent is None else rect_of(parent)
            rt = entry["components"]["RectTransform"]
            pos = entry["json"].get("position", [0, 0, 0])
            if width > height and "LandscapeRect" in entry["components"]:
                rt = entry["components"]["LandscapeRect"]
                pos = rt.get("position", [0, 0])
            amin, amax = rt.get("anchorMin", [0.5, 0.5]), rt.get("anchorMax", [0.5, 0.5])
            pivot, delta = rt.get("pivot", [0.5, 0.5]), rt.get("sizeDelta", [100, 100])
            # Sizes are for the portrait phone, or a 1280x900 landscape screen (Screen::uiScale).
            scale = (min(width / 1280, height / 900) if width > height
                     else min(width / 720, height / 1280))
            delta = [d * scale for d in delta]
            pos = [p * scale for p in pos]
            out = []
            for axis in range(2):
                low = pmin[axis] + (pmax[axis] - pmin[axis]) * amin[axis]
                high = pmin[axis] + (pmax[axis] - pmin[axis]) * amax[axis]
                size = high - low + delta[axis]
                start = low + (high - low) * pivot[axis] + pos[axis] - size * pivot[axis]
                out.append((start, start + size))
            cache[path] = ((out[0][0], out[1][0]), (out[0][1], out[1][1]))
            return cache[path]

        for path, entry in self.objects.items():
            comps = entry["components"]
            if (entry["active"] or hidden_too) and "RectTransform" in comps and ({"Image", "Text", "Slider"} & set(comps)):
                (x0, y0), (x1, y1) = rect_of(path)
                rects[path] = (x0, height - y1, x1, height - y0)
        return rects


def covered(point, rects, margin=6):
    x, y = point
    return any(x0 - margin <= x <= x1 + margin and y0 - margin <= y <= y1 + margin
               for x0, y0, x1, y1 in rects)


def inside(point, width, height, margin=6):
    return margin <= point[0] < width - margin and margin <= point[1] < height - margin


def hue_saturation(rgb):
    r, g, b = (c / 255 for c in rgb)
    high, low = max(r, g, b), min(r, g, b)
    if high == low:
        return 0.0, 0.0
    d = high - low
    h = ((g - b) / d % 6) if high == r else ((b - r) / d + 2) if high == g else ((r - g) / d + 4)
    return h * 60, d / high


def looks_like(pixel, color, hue_tolerance=25):
    """A lit, shaded pixel still of that colour: the same hue (for a colourful one) and not grey."""
    hue, sat = hue_saturation(tuple(int(c * 255) for c in color[:3]))
    phue, psat = hue_saturation(pixel)
    if sat < 0.05:
        return psat < 0.2
    gap = min(abs(phue - hue), 360 - abs(phue - hue))
    return gap <= hue_tolerance and psat >= sat * 0.4


def fail(message):
    print("render check: " + message)
    sys.exit(1)


def check_frame(png, width, height):
    w, h, rows = read_png(png)
    if (w, h) != (width, height):
        fail(f"{png} is {w} x {h}, not {width} x {height}")
    colours = {p for row in rows[::8] for p in row[::8]}
    if len(colours) < 64:
        fail(f"{png} is nearly blank: {len(colours)} colours")
    return rows


def unit_color(scene, level):
    return scene.objects[f"Templates/Gyrix{level}"]["components"]["MeshRenderer"]["color"]


def check_units(scene, rows, width, height, units, rects, least):
    """Each unit the state lists shows its level's colour around where it stands."""
    checked = 0
    for u in units:
        x, y, z = u["position"]
        centre = scene.to_screen([x, y, z], width, height)
        if centre is None or not inside(centre, width, height) or covered(centre, rects):
            continue
        color = unit_color(scene, u["level"])
        ring = [scene.to_screen([x + 0.3 * math.cos(a), y + 0.1, z + 0.3 * math.sin(a)], width, height)
                for a in (i * math.pi / 4 for i in range(8))]
        hits = sum(1 for p in ring if p and inside(p, width, height) and
                   looks_like(rows[int(p[1])][int(p[0])], color))
        if hits < 4:
            fail(f"the level-{u['level']} unit at {u['position']} should show near pixel "
                 f"{[round(c) for c in centre]} in {color}, but only {hits} of 8 points do "
                 f"(centre pixel {rows[int(centre[1])][int(centre[0])]})")
        checked += 1
    if checked < least:
        fail(f"only {checked} units were in view to check, expected at least {least}")
    return checked


def board(png, width, height, scenes, state_file):
    rows = check_frame(png, width, height)
    scene = Scene(Path(scenes) / "main.json", Path(scenes) / "main_battle.json")
    state = json.loads(Path(state_file).read_text().splitlines()[-1])
    rects = list(scene.widget_rects(width, height).values())
    materials = next(e["components"]["MaterialLibrary"]["materials"] for e in scene.objects.values()
                     if "MaterialLibrary" in e["components"])
    tiles = 0
    for prefix, levels in (("Board/Tile", state["board"]), ("SpecialFloor/Special", state["special"])):
        for i, level in enumerate(levels):
            entry = scene.objects[f"{prefix}{i}"]
            if level:
                continue  # a unit stands there: checked below
            x, y, z = entry["position"]
            top = [x, y + 0.05, z]
            p = scene.to_screen(top, width, height)
            if p is None or not inside(p, width, height) or covered(p, rects):
                continue
            color = materials[entry["components"]["MeshRenderer"]["material"]]["color"]
            pixel = rows[int(p[1])][int(p[0])]
            if not looks_like(pixel, color):
                fail(f"{prefix}{i} should show {color} at pixel {[round(c) for c in p]}, found {pixel}")
            tiles += 1
    if tiles < 3:
        fail(f"only {tiles} free tiles were in view to check")
    battle = state["battle"]
    units = check_units(scene, rows, width, height, battle["players"] + battle["enemies"], rects, 1)
    print(f"render check: {png}: {tiles} tiles and {units} units where the camera puts them")


def battle(png, width, height, scenes, state_file):
    rows = check_frame(png, width, height)
    scene = Scene(Path(scenes) / "main.json", Path(scenes) / "main_battle.json")
    state = json.loads(Path(state_file).read_text().splitlines()[-1])
    b = state["battle"]
    if not b["started"] or b["decided"]:
        fail(f"the frame should be mid-battle, the state says {b}")
    if state["shown"].get("fightBtn", True):
        fail("the fight control should be hidden once the battle runs")
    # Hidden widgets are not drawn: where the fight control was, the world shows.
    widgets = scene.widget_rects(width, height)
    x0, y0, x1, y1 = widgets["BattleCanvas/FightBtn"]
    button = scene.objects["BattleCanvas/FightBtn"]["components"]["Image"]["color"]
    centre = rows[int((y0 + y1) / 2)][int((x0 + x1) / 2)]
    if looks_like(centre, button, 10):
        fail(f"the hidden fight control still shows at {[int((x0 + x1) / 2), int((y0 + y1) / 2)]}: {centre}")
    rects = [r for path, r in widgets.items() if not path.startswith("BattleCanvas/FightBtn")]
    alive = [u for side in ("players", "enemies") for u in b[side] if u["health"] > 0]
    units = check_units(scene, rows, width, height, alive, rects, 3)
    check_header(scene, rows, widgets)
    print(f"render check: {png}: mid-battle, {units} fighting units where the physics put them")


def check_header(scene, rows, widgets):
    """The header bar is drawn whole over the world, and its labels over the bar."""
    bar = [round(c * 255) for c in scene.objects["Canvas/TopBar"]["components"]["Image"]["color"][:3]]
    x0, y0, x1, y1 = widgets["Canvas/TopBar"]
    parts = [r for path, r in widgets.items() if path.startswith("Canvas/TopBar/")]
    for y in range(int(y0) + 1, int(y1) - 1, 3):
        for x in range(int(x0), int(x1), 3):
            pixel = rows[y][x]
            if not covered((x, y), parts, 2) and max(abs(p - q) for p, q in zip(pixel, bar)) > 2:
                fail(f"the header bar should be {bar} at pixel {[x, y]}, found {pixel}")
    # Each part the battle leaves on in its own colour somewhere: drawn after the bar.
    turned_off = {path for entry in scene.objects.values()
                  for path in entry["components"].get("GameManager", {}).get("objectsToTurnOff", [])}
    for path, (x0, y0, x1, y1) in widgets.items():
        if not path.startswith("Canvas/TopBar/") or path in turned_off:
            continue
        components = scene.objects[path]["components"]
        color = [round(c * 255) for c in (components.get("Text") or components["Image"])["color"][:3]]
        if not any(max(abs(p - q) for p, q in zip(pixel, color)) <= 40
                   for row in rows[int(y0):int(y1)] for pixel in row[int(x0):int(x1)]):
            fail(f"{path} does not show in {color} over the header bar")


# Towards the sun, as the renderer lights the world.
TO_SUN = (0.35, 0.9, -0.45)


def brightness(pixel):
    return sum(pixel) / 3


def silhouette(rows, centre, reach):
    """(height, width) in pixels of a top around its screen centre: from the highest
    colourful pixel of its knob above the centre to the lowest pixel of its body's
    colour, and the body's width."""
    cx, cy = int(centre[0]), int(centre[1])
    body = rows[cy][cx]
    xs, ys = [], []
    for y in range(cy - reach, cy + reach):
        for x in range(cx - reach, cx + reach):
            if looks_like(rows[y][x], [c / 255 for c in body], 12):
                xs.append(x)
                ys.append(y)
    if not xs:
        return 0, 0
    left, right = min(xs), max(xs)
    mid = (left + right) // 2
    knob = min((y for y in range(cy - 2 * reach, cy)
                if any(hue_saturation(rows[y][x])[1] > 0.45 for x in range(mid - 3, mid + 4))),
               default=min(ys))
    return max(ys) - min(knob, min(ys)) + 1, right - left + 1


def look(png, width, height, scenes, state_file):
    """A new device's board: units drawn as tops, shadows away from the sun, sides apart."""
    rows = check_frame(png, width, height)
    scene = Scene(Path(scenes) / "main.json", Path(scenes) / "main_battle.json")
    state = json.loads(Path(state_file).read_text().splitlines()[-1])
    pitch = math.radians(scene.camera()["json"]["rotation"][0])
    players, enemies = state["battle"]["players"], state["battle"]["enemies"]
    if not players or not enemies:
        fail(f"the board should hold units of both sides: {state['battle']}")
    screen = lambda p: scene.to_screen(p, width, height)
    # A disc as wide as the top would stand sin(pitch) of its width high on screen.
    for u in players:
        tall, wide = silhouette(rows, screen(u["position"]), 50)
        if wide == 0 or tall / wide < 1.15 * math.sin(pitch):
            fail(f"the unit at {u['position']} is drawn {tall} px high and {wide} px wide; "
                 f"a disc would be {math.sin(pitch):.2f} of its width, a top more")
    # The shadow of the enemy's knob falls away from the sun, onto the arena:
    # darker there than at the mirror point towards the sun's side.
    x, y, z = enemies[0]["position"]
    ground, knob = y - 0.45, 1.1
    sx, sz = -knob * TO_SUN[0] / TO_SUN[1], -knob * TO_SUN[2] / TO_SUN[1]
    shade = rows[int(screen([x + sx, ground, z + sz])[1])][int(screen([x + sx, ground, z + sz])[0])]
    lit = rows[int(screen([x - sx, ground, z + sz])[1])][int(screen([x - sx, ground, z + sz])[0])]
    if brightness(shade) > 0.85 * brightness(lit):
        fail(f"the shadow should fall at {[round(x + sx, 2), round(z + sz, 2)]}: {shade} "
             f"is not darker than {lit} on the sunny side")
    # The ring on the ground in front of each top has its side's colour.
    def ring(u):
        ux, uy, uz = u["position"]
        p = screen([ux, uy - 0.44, uz - 0.53])
        return rows[int(p[1])][int(p[0])]
    mine, theirs = ring(players[0]), ring(enemies[0])
    hue_gap = abs(hue_saturation(mine)[0] - hue_saturation(theirs)[0])
    if min(hue_gap, 360 - hue_gap) < 60 or min(hue_saturation(mine)[1], hue_saturation(theirs)[1]) < 0.4:
        fail(f"the sides' rings should differ in colour at a glance: {mine} and {theirs}")
    print(f"render check: {png}: tops stand taller than discs, shadows fall away from the sun, "
          f"the sides' rings differ ({mine} and {theirs})")


def point(scenes, width, height, path):
    """Prints the window pixel (x y, from the top left) of an object's top face, or of a
    widget's centre."""
    scene = Scene(Path(scenes) / "main.json", Path(scenes) / "main_battle.json")
    entry = scene.objects[path]
    if "RectTransform" in entry["components"]:
        x0, y0, x1, y1 = scene.widget_rects(width, height, hidden_too=True)[path]
        print(f"{round((x0 + x1) / 2)} {round((y0 + y1) / 2)}")
        return
    x, y, z = entry["position"]
    height_of = entry["json"].get("scale", [1, 1, 1])[1]
    p = scene.to_screen([x, y + 0.5 * height_of, z], width, height)
    print(f"{round(p[0])} {round(p[1])}")


if __name__ == "__main__":
    usage = ("usage: render_check.py board|battle|look PNG WIDTH HEIGHT SCENE_DIR STATE_FILE\n"
             "       render_check.py point SCENE_DIR WIDTH HEIGHT OBJECT_PATH")
    if len(sys.argv) == 6 and sys.argv[1] == "point":
        point(sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5])
    elif len(sys.argv) == 7 and sys.argv[1] in ("board", "battle", "look"):
        {"board": board, "battle": battle, "look": look}[sys.argv[1]](
            sys.argv[2], int(sys.argv[3]), int(sys.argv[4]), sys.argv[5], sys.argv[6])
    else:
        sys.exit(usage)
