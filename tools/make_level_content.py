#!/usr/bin/env python3
"""Writes the level game's scenes and prefabs into assets/.

The levels are a table (LEVELS below): each is a list of sections laid along
+x, from the character's start at x = 0 to the finish line. A section builder
turns one entry into pieces; scene() adds the parts every level shares (the
character, camera, HUD, sound manager, coin flight, finish line and the
bonus-cube runway). To add something to every level, append a function to
DECORATIONS: it gets the level's table entry and returns extra objects.

Run: python3 tools/make_level_content.py
"""
from content_files import write

# ---- the physical set-up --------------------------------------------------
# A side view: everything stands in the z = 0 plane and the character is held
# there. Gravity is strong so that bounces are short and snappy: a 10 m/s
# bounce off a capsule rises 1.7 units and lands 0.7 s later.
GRAVITY = -30.0
FIXED_STEP = 0.02
DEPTH = 2.0                # z thickness of every piece
FLOOR_TOP = 0.0
BORDER_BOUNCE = 13         # movingSpeed: a floor bounce rises 2.8 units
ROT_SPEED = 1500           # 0.6 degrees per pixel of drag at 60 frames per second
START = (0.0, 7.0)         # the character waits here, kinematic, for the first press
CAMERA_Z = -10.5           # close enough that the finish swing still frames the character
CAMERA_LEAD = (2.0, -1.5)  # the camera looks a little ahead and below the character
# The finish line's launch speeds: close together, so that the lean the
# player lands on the line with, not the draw, decides how far the
# character flies along the runway.
FINISH_SPEEDS = [46, 48, 50]
BONUS = [10, 20, 30, 50, 100, 150, 200]  # the runway's cubes, nearest first
# The cubes' widths, nearest first. Measured with the simulated people, the
# character comes to rest about 42 units past the finish line's middle
# after touching it leaning 20 degrees, 54 at 30, 66 at 40, 74 at 45, and
# back to 47 at 70; the draw of the speed moves that by about 5. So the
# cubes past the first are 5 to 6 wide: the lean the character lands with
# moves the payout from 10 to 200, the draw by about one cube. The last
# cube is long enough to catch the longest launch.
BONUS_WIDTHS = [41.5, 6, 5, 5, 5, 5, 28]

COLORS = {
    "floor": "#3b4a6b", "wall": "#4f5f86", "capsule": "#ff8a3d", "cube": "#35c9a5", "boost": "#ffd23f",
    "coin": "#ffd400", "finish": "#ffffff", "finish_alt": "#1b1b1b", "bonus": ["#ff5a7a", "#ff8a3d", "#ffd23f",
                                                                              "#7bd86b", "#3ec1ff", "#8f7bff",
                                                                              "#ff6fd1"],
}
PLAYER_COLORS = ["#ff4f6d", "#3fa9ff", "#7bdc4a", "#ffb020", "#b36bff"]


def mat(color, gloss=0.3, shader=None, transparent=False):
    m = {"color": color, "floats": {"_Glossiness": gloss}}
    if shader:
        m = {"shader": shader, "color": color}
    if transparent:
        m["transparent"] = True
    return m


def model(mesh, scale, color, name="Model", rotation=None, gloss=0.3):
    m = {"name": name, "scale": list(scale), "components": [
        {"type": "MeshRenderer", "mesh": mesh, "material": mat(color, gloss)}]}
    if rotation:
        m["rotation"] = list(rotation)
    return m


# ---- effects (prefabs cloned at run time) -----------------------------------

def burst(count, speed, size, lifetime, colors, gravity=1.0, radius=0.2, shape="sphere", alpha=0.0):
    return {"type": "ParticleSystem",
            "main": {"duration": 0.5, "looping": False, "playOnAwake": True, "startLifetime": lifetime,
                     "startSpeed": speed, "startSize": size, "startColor": colors, "gravityModifier": gravity,
                     "maxParticles": max(count, 8), "simulationSpace": "world"},
            "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": count}]},
            "shape": {"shape": shape, "radius": radius}, "sizeOverLifetime": 0.3, "alphaOverLifetime": alpha,
            "material": {"shader": "Particle", "transparent": True}}


def splash_prefab():
    # Two flat rings that lie along the struck surface; the splash colours
    # follow the character's colours, index for index.
    rings = {"name": "Rings", "children": [
        model("cylinder", (1.6, 0.04, 1.6), PLAYER_COLORS[0], name="Ring0"),
        model("cylinder", (0.9, 0.06, 0.9), PLAYER_COLORS[0], name="Ring1")]}
    return {"name": "LevelSplash", "components": [
        {"type": "Splash_Expand_Diffuse", "splashColors": [mat(c, 0.5) for c in PLAYER_COLORS]},
        burst(14, [3, 7], [0.15, 0.35], [0.3, 0.6], ["#ffffff", "#fff2a8"], gravity=1.5)],
        "children": [rings]}


def effect_prefab(name, particles):
    return {"name": name, "components": [particles]}


# ---- the character ----------------------------------------------------------

def animator(states, transitions, clips):
    # An animator whose states play clips of the object's Animation component.
    return [{"type": "Animation", "clips": clips},
            {"type": "Animator", "controller": {"states": states, "transitions": transitions}}]


def character_animation():
    # A squash on a bounce, a smaller one on a brush with a wall. The clips
    # move the model ("Rig"), not the body's own object, whose colliders the
    # physics owns.
    clip = lambda name, k: {"name": name, "path": "Rig", "length": 0.24, "wrapMode": "Once",
                            "scale": [[0, [1, 1, 1]], [0.08, [1 + k, 1 - k, 1 + k]], [0.24, [1, 1, 1]]]}
    return animator(
        [{"name": "Idle"}, {"name": "Bump", "clip": "Bump", "then": "Idle"},
         {"name": "Contact", "clip": "Contact", "then": "Idle"}],
        [{"trigger": "Bump", "to": "Bump"}, {"trigger": "Contact", "to": "Contact"}],
        [clip("Bump", 0.2), clip("Contact", 0.08)])


def coin_animation():
    return animator(
        [{"name": "Idle"}, {"name": "Collected", "clip": "CoinCollect"}],
        [{"trigger": "CoinCollect", "from": "Idle", "to": "Collected"}],
        [{"name": "CoinCollect", "length": 0.5, "wrapMode": "ClampForever",
          "scale": [[0, 1], [0.12, 1.6], [0.5, 0]], "rotation": [[0, [0, 0, 0]], [0.5, [0, 540, 0]]],
          "position": [[0, [0, 0, 0]], [0.5, [0, 1.4, 0]]]}])


def character():
    # A stick with a face: Bump2 is the end its up axis points to, Bump1 the
    # other; a bounce off an end sends it away from that end along the axis.
    def end(name, tag, y):
        return {"name": name, "tag": tag, "position": [0, y, 0], "components": [
            {"type": "SphereCollider", "radius": 0.42, "friction": 0.2}]}
    splash = lambda name, y: {"name": name, "position": [0, y, 0], "components": [
        burst(10, [2, 5], [0.15, 0.3], [0.25, 0.5], PLAYER_COLORS[0], gravity=1.0)]}
    body = {"name": "Body", "scale": [0.9, 1.2, 0.9], "components": [
        {"type": "SkinnedMeshRenderer", "mesh": "capsule",
         "materials": [mat("#ffffff", 0.4), mat(PLAYER_COLORS[0], 0.5)]}]}
    face = {"name": "Face", "position": [0, 0.75, -0.42], "children": [
        model("sphere", (0.2, 0.26, 0.1), "#ffffff", name="EyeL", gloss=0.8),
        model("sphere", (0.2, 0.26, 0.1), "#ffffff", name="EyeR", gloss=0.8),
        model("sphere", (0.09, 0.12, 0.06), "#1b1b1b", name="PupilL"),
        model("sphere", (0.09, 0.12, 0.06), "#1b1b1b", name="PupilR"),
        model("box", (0.3, 0.06, 0.05), "#1b1b1b", name="Mouth")]}
    for i, x in enumerate((-0.17, 0.17)):
        face["children"][i]["position"] = [x, 0, 0]
        face["children"][i + 2]["position"] = [x, 0.02, -0.05]
    face["children"][4]["position"] = [0, -0.25, 0]
    rig = {"name": "Rig", "children": [
        {"name": "Skin", "children": [body, face]}]}
    return {"name": "Player", "position": [START[0], START[1], 0], "components": [
        {"type": "Rigidbody", "mass": 1, "isKinematic": True, "drag": 0.05, "sleepThreshold": 0,
         # Only the player turns it: contacts push it but never spin it.
         "constraints": ["FreezePositionZ", "FreezeRotation"]},
        {"type": "Player", "rotSpeed": ROT_SPEED, "movingSpeed": BORDER_BOUNCE, "rb": "Player",
         "splash1": "Player/Splash1", "splash2": "Player/Splash2", "splashEffect": "LevelSplash",
         "finalBumpEffect": "FinalBump", "coinCollectEffect": "CoinCollectEffect",
         "CubeBlastCollectEffect": "CubeBlast", "playerColors": [mat(c, 0.5) for c in PLAYER_COLORS]}]
        + character_animation(),
        "children": [
            end("Bump2", "Bump2", 1.0),
            end("Bump1", "Bump1", -1.0),
            {"name": "BumpCenter", "tag": "BumpCenter", "components": [
                {"type": "CapsuleCollider", "radius": 0.4, "height": 1.4, "friction": 0.2}]},
            rig,
            splash("Splash1", -1.1),
            splash("Splash2", 1.1),
        ]}


# ---- level pieces -----------------------------------------------------------

def box_piece(name, component, pos, size, color, rotation=0, tag=None, trigger=False, body=None, mesh="box"):
    comps = [{"type": "BoxCollider", "size": [size[0], size[1], DEPTH], "isTrigger": trigger}]
    if body:
        comps.insert(0, body)
    if component:
        comps.append({"type": component})
    o = {"name": name, "position": [pos[0], pos[1], 0], "rotation": [0, 0, rotation], "components": comps,
         "children": [model(mesh, (size[0], size[1], DEPTH), color)]}
    if tag:
        o["tag"] = tag
    return o


def floor(name, x0, x1, y=FLOOR_TOP, thick=6.0):
    return box_piece(name, "Border", ((x0 + x1) / 2, y - thick / 2), (x1 - x0, thick), COLORS["floor"])


def wall(name, x, y0, y1, width=1.0):
    return box_piece(name, "Border", (x, (y0 + y1) / 2), (width, y1 - y0), COLORS["wall"])


def capsule(name, x, y, angle=0):
    # Waits kinematic until struck, then falls away.
    return {"name": name, "position": [x, y, 0], "rotation": [0, 0, 90 + angle], "components": [
        {"type": "Rigidbody", "mass": 1, "isKinematic": True, "constraints": ["FreezePositionZ"]},
        {"type": "CapsuleCollider", "radius": 0.45, "height": 2.6},
        {"type": "Capsuls"}],
        "children": [model("capsule", (0.9, 1.3, 0.9), COLORS["capsule"], gloss=0.6)]}


def cube(name, x, y, size=1.6):
    return box_piece(name, "Cube_Moveable", (x, y), (size, size), COLORS["cube"])


def boost(name, x, y, angle):
    # The pad's up axis, tilted by angle (degrees, towards +x when negative), is the launch direction.
    return {"name": name, "position": [x, y, 0], "rotation": [0, 0, angle], "components": [
        {"type": "BoxCollider", "size": [2.2, 0.8, DEPTH], "isTrigger": True}, {"type": "Boost"}],
        "children": [model("box", (2.2, 0.25, DEPTH), COLORS["boost"], gloss=0.7),
                     model("box", (0.4, 0.6, 0.4), "#ffffff", name="Arrow")]}


def coin(name, x, y):
    return {"name": name, "position": [x, y, 0], "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.55}, {"type": "Coin"}] + coin_animation(),
        "children": [model("cylinder", (0.8, 0.12, 0.8), COLORS["coin"], rotation=(90, 0, 0), gloss=0.9)]}


def catcher(name, x0, x1, y):
    # Below the level: a "Trigger" volume that lets fallen capsules drop out of sight.
    return {"name": name, "tag": "Trigger", "position": [(x0 + x1) / 2, y, 0], "components": [
        {"type": "BoxCollider", "size": [x1 - x0, 1.0, DEPTH * 2], "isTrigger": True}]}


# ---- sections: one table entry each ----------------------------------------

def sec_floor(n, x, s):
    return [floor("Floor%d" % n, x, x + s["len"])], x + s["len"]


def sec_hops(n, x, s):
    # A row of capsules over a shallow pit. A struck capsule falls into the
    # pit's "Trigger" volume and on through the pit's floor, out of the way.
    pit = FLOOR_TOP - 1.5
    out = [floor("Floor%d" % n, x, x + s["len"], y=pit),
           catcher("PitTrigger%d" % n, x + 0.5, x + s["len"] - 0.5, pit + 0.7)]
    step = s["len"] / (s["count"] + 1)
    for i in range(s["count"]):
        cx = x + step * (i + 1)
        out.append(capsule("Capsule%d_%d" % (n, i), cx, s["y"] + s.get("rise", 0) * i, s.get("angle", 0)))
    return out, x + s["len"]


def sec_cubes(n, x, s):
    out = [floor("Floor%d" % n, x, x + s["len"])]
    step = s["len"] / (s["count"] + 1)
    for i in range(s["count"]):
        out.append(cube("Cube%d_%d" % (n, i), x + step * (i + 1), s["y"] + s.get("rise", 0) * i))
    return out, x + s["len"]


def sec_coins(n, x, s):
    # An arc of coins over a stretch of floor: the way a good hop goes.
    out = [floor("Floor%d" % n, x, x + s["len"])]
    k = s["count"]
    for i in range(k):
        t = (i + 0.5) / k
        out.append(coin("Coin%d_%d" % (n, i), x + s["len"] * t, s["y"] + s.get("arc", 1.5) * 4 * t * (1 - t)))
    return out, x + s["len"]


def sign(name, x, y, words):
    # A word painted in the level where a new piece first comes: what to do
    # with the lean, for a player who has not found it yet.
    return {"name": name, "position": [x, y, -DEPTH / 2 - 0.1], "components": [
        {"type": "TextMesh", "text": words, "characterSize": 0.7, "color": "#ffffff", "bold": True,
         "anchor": "middleCenter", "alignment": "center"}]}


def sec_tunnel(n, x, s):
    # A crawl under a low roof: an upright character strikes its lip and is
    # thrown back, one leaning far over skims under it. The mouth is wide open to the left, so a character
    # thrown back is never shut in; coins inside show the low, long way.
    clear = s.get("clear", 2.3)
    out = [floor("Floor%d" % n, x, x + s["len"]),
           box_piece("Roof%d" % n, "Border", (x + s["len"] / 2, clear + 1.5), (s["len"] - 2, 3.0), COLORS["wall"])]
    for i in range(s.get("coins", 3)):
        out.append(coin("Coin%d_%d" % (n, i), x + 2 + (s["len"] - 4) * (i + 0.5) / s.get("coins", 3), 1.4))
    if s.get("sign"):
        out.append(sign("Sign%d" % n, x + 5, clear + 1.5, "LEAN FAR OVER"))
    return out, x + s["len"]


TREAD = 0.12  # thin, so that its edge is no wall to bounce off


def sec_stairs(n, x, s):
    # Steps up to a shelf and a drop on its far side. Only the top of a step
    # bounces (a thin tread); its face is a plain block that the character
    # slides down. So an upright lean hops up a step at a time, and a flat
    # one meets the face and comes back down to the floor before the stairs,
    # with the first step still in view.
    rise, tread, count = s.get("rise", 2.0), s.get("tread", 2.6), s["count"]
    top = s.get("top", 4.0)
    out = [floor("Floor%d" % n, x, x + s["len"])]
    end = x + 2 + count * tread + top
    for i in range(count):
        x0 = x + 2 + i * tread
        h = rise * (i + 1)
        out.append(box_piece("StepFace%d_%d" % (n, i), None, ((x0 + end) / 2, (h - TREAD) / 2), (end - x0, h - TREAD),
                             COLORS["wall"]))
        out.append(box_piece("Step%d_%d" % (n, i), "Border", ((x0 + end) / 2, h - TREAD / 2), (end - x0, TREAD),
                             COLORS["cube"]))
    out.append(coin("Coin%d_top" % n, end - top / 2, rise * count + 1.6))
    if s.get("sign"):
        out.append(sign("Sign%d" % n, x + 2 + tread, rise * count + 0.8, "STAND UP\nTO HOP UP"))
    return out, x + s["len"]


def sec_launch(n, x, s):
    # A boost pad and the stretch of floor it throws the character along,
    # long enough that the throw lands well before the next section, with
    # coins along the arc. The pad's speed is fixed (45), so its angle sets
    # the throw: a steeper pad throws higher and shorter.
    angle = s.get("angle", -30)
    import math
    a = math.radians(-angle)
    v = 45.0 * 0.93  # the body's drag takes a little off a long throw
    vx, vy = v * math.sin(a), v * math.cos(a)
    t_land = 2 * vy / -GRAVITY
    reach = vx * t_land
    length = round(max(s.get("len", 0), reach + 9), 1)
    s["len"] = length  # the level's length, as the scenery reads it
    pad = x + 3
    out = [floor("Floor%d" % n, x, x + length), boost("Boost%d" % n, pad, FLOOR_TOP + 0.4, angle)]
    for i in range(s.get("coins", 6)):
        t = t_land * (i + 1.5) / (s.get("coins", 6) + 2)
        out.append(coin("Coin%d_%d" % (n, i), round(pad + vx * t, 2), round(1.2 + vy * t + 0.5 * GRAVITY * t * t, 2)))
    return out, x + length


SECTIONS = {"floor": sec_floor, "hops": sec_hops, "cubes": sec_cubes, "coins": sec_coins,
            "tunnel": sec_tunnel, "stairs": sec_stairs, "launch": sec_launch}

# Each level's look: the sky the camera's backdrop shows, the light sky of
# its clouds, and the colours of its floors and walls.
THEMES = [
    {"sky": "#7fd3ff", "light": "#e6f7ff", "floor": "#3b4a6b", "wall": "#4f5f86", "ambient": "#d0dcf0"},
    {"sky": "#ffb38a", "light": "#fff0dc", "floor": "#6b3b4a", "wall": "#8a4f5f", "ambient": "#f0dcd0"},
    {"sky": "#9b8cff", "light": "#ece8ff", "floor": "#35306b", "wall": "#544c9a", "ambient": "#dcd8f4"},
    {"sky": "#5fe0b8", "light": "#e0fff5", "floor": "#1f5a4a", "wall": "#2f7a66", "ambient": "#d4f0e6"},
    {"sky": "#ff8fb8", "light": "#ffe6f0", "floor": "#5a2a44", "wall": "#83405f", "ambient": "#f4d8e4"},
    {"sky": "#5f7dff", "light": "#dfe6ff", "floor": "#22306b", "wall": "#34489a", "ambient": "#d0d8f4"},
    {"sky": "#ffd36b", "light": "#fff6da", "floor": "#5a4a1f", "wall": "#86702c", "ambient": "#f4ecd0"},
    {"sky": "#6bd6ff", "light": "#ddf6ff", "floor": "#1f4a5a", "wall": "#2c6a80", "ambient": "#d0eaf4"},
    {"sky": "#c78cff", "light": "#f4e6ff", "floor": "#4a2a6b", "wall": "#6a3f96", "ambient": "#e6d8f4"},
    {"sky": "#ff9a6b", "light": "#ffe8da", "floor": "#5a2f1f", "wall": "#86452c", "ambient": "#f4dcd0"},
    {"sky": "#4fc1a8", "light": "#dcf7f0", "floor": "#173f36", "wall": "#24604f", "ambient": "#cce8e0"},
    {"sky": "#3d4f8f", "light": "#c8d0f0", "floor": "#141c3d", "wall": "#26336a", "ambient": "#b8c4e8"},
]

# A crawl never runs straight into stairs: three units of floor between
# them give the time to turn from the flat lean to the upright one.
# The curve: the first three levels are open floors, capsules and cubes that
# any lean to the right gets through; from the fourth on a level asks for
# two leans, flat under roofs and upright up stairs, and the later ones ask
# for them closer together and more often. Every level opens with a piece
# and coins in view of the start.
LEVELS = [
    {"sections": [  # 1: coins in view, two capsules
        {"kind": "coins", "len": 9, "count": 4, "y": 1.4, "arc": 1.0},
        {"kind": "hops", "len": 8, "count": 2, "y": 1.5},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 2: capsules, coins, cubes
        {"kind": "hops", "len": 8, "count": 2, "y": 1.5},
        {"kind": "coins", "len": 8, "count": 4, "y": 2},
        {"kind": "cubes", "len": 8, "count": 2, "y": 1.2},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 3: the first boost pad, over an arc of coins
        {"kind": "cubes", "len": 6, "count": 2, "y": 1.2, "rise": 0.4},
        {"kind": "launch", "angle": -40, "coins": 7},
        {"kind": "hops", "len": 6, "count": 1, "y": 1.8},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 4: lean far over under a roof, then upright up two steps
        {"kind": "coins", "len": 5, "count": 3, "y": 1.4},
        {"kind": "tunnel", "len": 10, "coins": 3, "sign": True},
        {"kind": "floor", "len": 3},
        {"kind": "stairs", "len": 15, "count": 2, "sign": True},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 5: steps first, then a roof
        {"kind": "hops", "len": 7, "count": 2, "y": 1.6},
        {"kind": "stairs", "len": 18, "count": 3},
        {"kind": "tunnel", "len": 11, "coins": 3},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 6: roof, pad, steps
        {"kind": "cubes", "len": 7, "count": 2, "y": 1.3},
        {"kind": "tunnel", "len": 10, "coins": 3},
        {"kind": "launch", "angle": -35, "coins": 7},
        {"kind": "stairs", "len": 15, "count": 2},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 7: four steps, a longer roof
        {"kind": "coins", "len": 5, "count": 3, "y": 1.4},
        {"kind": "stairs", "len": 21, "count": 4},
        {"kind": "tunnel", "len": 13, "coins": 4},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 8: roof, steps, roof: a quick change each way
        {"kind": "hops", "len": 7, "count": 2, "y": 1.6},
        {"kind": "floor", "len": 3},
        {"kind": "tunnel", "len": 10, "coins": 3},
        {"kind": "floor", "len": 3},
        {"kind": "stairs", "len": 15, "count": 2},
        {"kind": "tunnel", "len": 10, "coins": 3},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 9: cubes, steps, cubes, a roof
        {"kind": "cubes", "len": 7, "count": 2, "y": 1.3, "rise": 0.4},
        {"kind": "stairs", "len": 18, "count": 3},
        {"kind": "cubes", "len": 7, "count": 2, "y": 1.3},
        {"kind": "tunnel", "len": 12, "coins": 4},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 10: roof and steps twice
        {"kind": "coins", "len": 5, "count": 3, "y": 1.4},
        {"kind": "tunnel", "len": 9, "coins": 3},
        {"kind": "floor", "len": 3},
        {"kind": "stairs", "len": 14, "count": 2, "top": 3},
        {"kind": "tunnel", "len": 9, "coins": 3},
        {"kind": "floor", "len": 3},
        {"kind": "stairs", "len": 14, "count": 2, "top": 3},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 11: four steps, a long roof, steps again
        {"kind": "stairs", "len": 20, "count": 4, "top": 3},
        {"kind": "tunnel", "len": 11, "coins": 4},
        {"kind": "coins", "len": 6, "count": 3, "y": 1.4},
        {"kind": "stairs", "len": 14, "count": 2, "top": 3},
        {"kind": "floor", "len": 3}]},
    {"sections": [  # 12: everything, close together
        {"kind": "cubes", "len": 7, "count": 2, "y": 1.3},
        {"kind": "tunnel", "len": 9, "coins": 3},
        {"kind": "floor", "len": 3},
        {"kind": "stairs", "len": 20, "count": 4, "top": 3},
        {"kind": "tunnel", "len": 9, "coins": 3},
        {"kind": "floor", "len": 3},
        {"kind": "stairs", "len": 17, "count": 3, "top": 3},
        {"kind": "floor", "len": 3}]},
]
for i, level in enumerate(LEVELS):
    level["theme"] = i


# Functions (level entry, index) -> extra objects, added to every level scene.
DECORATIONS = []


# ---- scenery ----------------------------------------------------------------
# Each level's own backdrop life, between the pieces (z = 0) and the camera's
# backdrop: drifting clouds, windmills turning at the level's own pace, a sun
# whose rays turn and whose glow pulses, balloons that turn to the camera and
# a scrolling banner over the finish. No collider, no body, and no random
# numbers drawn in play (start angles are fixed here), so a level plays as
# before.
def scenery_sprite(name, pos, size, color, components=(), look=False):
    return {"name": name, "position": list(pos), "scale": [size, size, 1], "components": [
        {"type": "MeshRenderer", "mesh": "quad", "castShadows": False, "receiveShadows": False,
         "material": {"shader": "Unlit", "color": color, "texture": "disc.png", "transparent": True}},
        {"type": "BillboardSprite", "alignNotLook": not look}] + list(components)}


def scenery_cloud(i, rng, end, color):
    x, y, z = rng.uniform(-10, end + 50), rng.uniform(9, 20), rng.uniform(18, 34)
    size = rng.uniform(2.5, 4.5)
    puffs = [{"name": "Puff%d" % k, "position": [dx * size, 0, 0], "scale": [s * size, s * size * 0.6, s],
              "components": [{"type": "MeshRenderer", "mesh": "sphere", "castShadows": False, "receiveShadows": False,
                              "material": {"shader": "Unlit", "color": color}}]}
             for k, (dx, s) in enumerate([(-0.5, 0.8), (0, 1.1), (0.55, 0.75)])]
    return {"name": "Cloud%d" % i, "position": [round(x, 2), round(y, 2), round(z, 2)], "children": puffs,
            "components": [{"type": "motionFloatObject", "speed": round(rng.uniform(0.4, 0.8), 3),
                            "angleShift": round(rng.uniform(0, 6), 3), "swing": 0.05,
                            "vertical": 0.004, "horizontal": 0.01}]}


def scenery_windmill(i, x, index, start_angle):
    # Four vanes on a hub, turning faster on later levels.
    vanes = [{"name": "Vane%d" % k, "rotation": [0, 0, 90 * k], "position": [0, 0, -0.2],
              "children": [{"name": "Blade", "position": [0, 1.6, 0], "scale": [0.5, 3.2, 0.1], "components": [
                  {"type": "MeshRenderer", "mesh": "box", "castShadows": False, "material": mat("#ffffff", 0.1)}]}]}
             for k in range(4)]
    return {"name": "Windmill%d" % i, "position": [round(x, 2), -3, 14], "children": [
        {"name": "Tower", "position": [0, 3, 0.3], "scale": [0.5, 3, 0.5], "components": [
            {"type": "MeshRenderer", "mesh": "cylinder", "castShadows": False, "material": mat(COLORS["wall"], 0.1)}]},
        {"name": "Hub", "position": [0, 6, 0], "children": vanes, "components": [
            {"type": "rotateObject", "speed": 30 + 12 * index, "direction": [0, 0, 1], "startAngle": start_angle}]}]}


def scenery_decoration(level, index):
    import random
    rng = random.Random(100 + index)
    end = sum(s["len"] for s in level["sections"])
    light = THEMES[level["theme"]]["light"]
    objects = [{"name": "Screenshots", "components": [{"type": "takeScreenShot"}]}]
    objects += [scenery_cloud(i, rng, end, light) for i in range(5 + index)]
    mills = 2 + index % 3
    objects += [scenery_windmill(i, end * (i + 0.5) / mills, index, round(rng.uniform(0, 90), 1)) for i in range(mills)]
    # The sun: rays that turn about the view axis, and a pulsing glow.
    rays = [{"name": "Ray%d" % k, "rotation": [0, 0, 30 * k], "scale": [0.35, 9, 1], "components": [
        {"type": "MeshRenderer", "mesh": "quad", "castShadows": False,
         "material": mat("#fff3b066", shader="Unlit", transparent=True)}]} for k in range(6)]
    objects.append({"name": "SunRays", "position": [end * 0.35, 17, 36], "children": rays, "components": [
        {"type": "motionImageRotate", "speed": -8 - index, "direction": [0, 0, 1], "startAngle": 15}]})
    objects.append(scenery_sprite("SunGlow", (end * 0.35, 17, 35.5), 4.5, "#fff6c8",
                                  [{"type": "motionStretch", "speed": 1.5, "magnitude": 3}]))
    colors = ["#ff6f91", "#7ad3ff", "#b7f07a", "#ffb86b"]
    objects += [scenery_sprite("Balloon%d" % i, (round(rng.uniform(0, end + 40), 2), round(rng.uniform(4, 14), 2),
                                                 round(rng.uniform(6, 12), 2)), 1.2, colors[(i + index) % 4], look=True)
                for i in range(2 + index // 2)]
    # A banner over the finish whose checks run along it.
    objects.append({"name": "FinishBanner", "position": [end, 8, 1.5], "scale": [8, 1, 1], "components": [
        {"type": "MeshRenderer", "mesh": "quad", "castShadows": False,
         "material": {"shader": "Unlit", "color": "#ffffff", "texture": "checks.png", "tiling": [5, 0.625]}},
        {"type": "motionMeshImageOffset", "scrollSpeed": 0.25 + 0.05 * index}]})
    return objects


def with_screenshot_keys(scene_doc):
    scene_doc["objects"].append({"name": "Screenshots", "components": [{"type": "takeScreenShot"}]})
    return scene_doc


DECORATIONS.append(scenery_decoration)


def level_pieces(level):
    objects, x = [wall("StartWall", -5, FLOOR_TOP - 2, 14), floor("FloorStart", -5.5, 0)], 0.0
    for n, s in enumerate(level["sections"]):
        pieces, x = SECTIONS[s["kind"]](n, x, s)
        objects += pieces
    return objects, x


FINISH_WIDTH = 7.0  # wider than the longest hop (5.6 units at 45 degrees): no hop skips it


def finish_and_runway(x):
    # The finish line is a pad in the floor: an end landing on it launches the
    # character along its axis, over the runway of bonus cubes.
    stripes = [model("box", (0.5, 0.52, DEPTH + 0.02), COLORS["finish_alt"] if i % 2 else COLORS["finish"],
                     name="Stripe%d" % i) for i in range(int(FINISH_WIDTH * 2))]
    for i, s in enumerate(stripes):
        s["position"] = [-FINISH_WIDTH / 2 + 0.25 + 0.5 * i, 0, 0]
    finish = {"name": "FinishLine", "position": [x + FINISH_WIDTH / 2, FLOOR_TOP - 0.25, 0], "components": [
        {"type": "BoxCollider", "size": [FINISH_WIDTH, 0.5, DEPTH]}, {"type": "FinishLines", "speed": FINISH_SPEEDS}],
        "children": stripes}
    out = [finish, floor("FloorFinish", x + FINISH_WIDTH, x + FINISH_WIDTH + 1, y=FLOOR_TOP - 0.5, thick=1.5)]
    bx = x + FINISH_WIDTH + 1
    for i, value in enumerate(BONUS):
        w = BONUS_WIDTHS[i]
        label = {"name": "Label", "position": [0, 0, -DEPTH / 2 - 0.05], "components": [
            {"type": "TextMesh", "text": str(value), "characterSize": 1.6, "color": "#ffffff", "bold": True,
             "anchor": "middleCenter", "alignment": "center"}]}
        if i == len(BONUS) - 1:
            label["position"][0] = -w / 2 + 3
        top = FLOOR_TOP - 1.0
        out.append({"name": "BonusCube%d" % i, "position": [bx + w / 2, top - 1.5, 0], "components": [
            {"type": "BoxCollider", "size": [w, 3, DEPTH]}, {"type": "CoinsEarnCubes"}],
            "children": [label, model("box", (w - 0.1, 3, DEPTH), COLORS["bonus"][i % len(COLORS["bonus"])])]})
        bx += w
    out.append(wall("RunwayEnd", bx + 0.5, FLOOR_TOP - 3, 30))
    return out, bx


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(name, value, anchor, pos, size, font, color="#ffffff", align="MiddleCenter"):
    return {"name": name, "components": [
        rect(anchor, anchor, pos, size),
        {"type": "Text", "text": value, "fontSize": font, "alignment": align, "color": color, "bold": True,
         "shadowColor": "#00000055", "shadowOffset": [0, -5]}]}


def button(name, label, pos, size, color, method):
    return {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), pos, size),
                                         {"type": "Image", "color": color, "cornerRadius": size[1] / 2},
                                         {"type": "Button", "onClick": {"target": "HUD", "method": method}}],
            "children": [text("Label", label, (0.5, 0.5), (0, 0), size, int(size[1] * 0.45))]}


def hud(theme):
    top = (0.5, 1)
    coin_icon = {"name": "CoinIcon", "components": [rect((0, 0.5), (0, 0.5), (-50, 0), (80, 80)),
                                                    {"type": "Image", "color": COLORS["coin"], "cornerRadius": 40}]}
    coins = text("Coins", "0", (1, 1), (-120, -110), (200, 90), 64, align="MiddleLeft")
    coins["children"] = [coin_icon]
    retry_small = {"name": "Retry", "components": [rect((0, 1), (0, 1), (90, -110), (110, 110)),
                                                   {"type": "Image", "color": "#ffffffcc", "cornerRadius": 55},
                                                   {"type": "Button", "onClick": {"target": "HUD",
                                                                                  "method": "OnRetryButtonPress"}}],
                   "children": [text("Label", "R", (0.5, 0.5), (0, 0), (110, 110), 56, "#1a2a4a")]}
    header = {"name": "Header", "components": [rect((0, 0), (1, 1))], "children": [
        {"name": "BarBack", "components": [rect(top, top, (0, -230), (640, 40)),
                                           {"type": "Image", "color": "#00000044", "cornerRadius": 20}]},
        {"name": "BarFill", "components": [rect(top, top, (0, -230), (640, 40)),
                                           {"type": "Image", "color": "#ffd23f", "cornerRadius": 20,
                                            "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0}]},
        text("LevelNumber", "Level 1", top, (0, -110), (500, 100), 72),
        coins, retry_small]}
    # The hint shows the drag as well as saying it: a finger slides left
    # along an arrow, over and over, and the waiting character leans right
    # with it (DragHint), until the first press.
    def bar(name, pos, size, angle=0, color="#ffffffcc"):
        b = {"name": name, "components": [rect((0.5, 0.5), (0.5, 0.5), pos, size),
                                          {"type": "Image", "color": color, "cornerRadius": size[1] / 2}]}
        if angle:
            b["rotation"] = [0, 0, angle]
        return b
    finger = {"name": "Finger", "components": [rect((0.5, 0.5), (0.5, 0.5), (130, -80), (96, 96)),
                                               {"type": "Image", "color": "#ffffffee", "cornerRadius": 48}],
              "children": [bar("Nail", (0, 14), (40, 30), color="#ffd0b0")]}
    # In the bottom-left corner: below the start on a tall screen, over the
    # start wall on a wide one, clear of the way ahead either way.
    help_panel = {"name": "Help", "components": [rect((0, 0), (0, 0), (40, 40), (900, 320), pivot=(0, 0)),
                                                 {"type": "Image", "color": "#00000055", "cornerRadius": 40},
                                                 {"type": "DragHint", "finger": "HUD/Help/Finger", "travel": 260,
                                                  "period": 1.8, "lean": 30}],
                  "children": [text("HelpText", "Press to drop\nDrag LEFT to lean right", (0.5, 0.5), (0, 70),
                                    (880, 180), 56),
                               bar("Arrow", (0, -80), (320, 16)),
                               bar("ArrowUp", (-150, -62), (70, 16), angle=-35),
                               bar("ArrowDown", (-150, -98), (70, 16), angle=35),
                               finger]}
    # Compact enough for a landscape screen (the canvas is then about 1080
    # units high): the title, what the level brought in, and the buttons.
    earned_icon = {"name": "CoinIcon", "components": [rect((0, 0.5), (0, 0.5), (-60, 0), (100, 100)),
                                                      {"type": "Image", "color": COLORS["coin"], "cornerRadius": 50}]}
    earned = text("Earned", "+0", (0.5, 0.5), (40, 90), (360, 140), 110, "#ffe066", align="MiddleLeft")
    earned["children"] = [earned_icon]
    complete = {"name": "LevelComplete", "active": False, "components": [
        rect((0, 0), (1, 1)), {"type": "Image", "color": "#1a2a4acc"}], "children": [
        text("Title", "LEVEL\nCOMPLETE!", (0.5, 0.5), (0, 330), (1000, 260), 110, "#ffe066"),
        earned,
        button("NextButton", "NEXT", (0, -120), (560, 170), "#4cc96b", "OnNextButtonPress"),
        button("RetryButton", "RETRY", (0, -330), (440, 130), "#ff8a3d", "OnRetryButtonPress")]}
    return {"name": "HUD", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "Ingamemanager", "levelCompletePanel": "HUD/LevelComplete", "header": "HUD/Header",
         "numberOfCoinsText": "HUD/Header/Coins", "levelNumber": "HUD/Header/LevelNumber",
         "fillImage": "HUD/Header/BarFill", "help": "HUD/Help", "earnedText": "HUD/LevelComplete/Earned",
         # The level's own sky (a list of one: the pick is always this level's).
         "bgMaterials": [{"shader": "Unlit", "color": theme["sky"]}]}],
        "children": [header, help_panel, complete]}


def coin_flight():
    # Coins burst at the screen centre and hang there for a second, then
    # the flight moves each one to the HUD's coin icon.
    return {"name": "CoinFlight", "components": [
        {"type": "ParticleSystem",
         "main": {"duration": 1, "looping": False, "playOnAwake": False, "startLifetime": 3.5, "startSpeed": 0,
                  "startSize": [34, 48], "startColor": ["#ffd400", "#ffe766"], "gravityModifier": 0,
                  "maxParticles": 500, "simulationSpace": "world", "screenSpace": True},
         "emission": {"rateOverTime": 0, "bursts": [{"time": 0, "count": 0}]},
         "shape": {"shape": "circle", "radius": 150},
         "material": {"shader": "Particle", "transparent": True}},
        {"type": "AudioSource", "clip": "coins_release"},
        {"type": "ParticleControlScript", "pTime": 0.6, "releaseCoinsSound": "CoinFlight",
         "coinSound": "CoinFlight/Arrive"}],
        "children": [{"name": "Arrive", "components": [{"type": "AudioSource", "clip": "coins_arrive"}]}]}


def camera(theme):
    # Wide enough to fill a landscape screen (the view is 75 degrees high:
    # at 60 units it spans about 108 by 190 on a 16:9 screen), and with
    # room for the finish swing.
    backdrop = {"name": "Backdrop", "position": [0, 0, 60], "scale": [320, 160, 1], "components": [
        {"type": "MeshRenderer", "mesh": "quad", "material": {"shader": "Unlit", "color": theme["sky"]},
         "castShadows": False, "receiveShadows": False}]}
    confetti = {"name": "Confetti", "active": False, "position": [0, 6, 12], "components": [
        burst(120, [6, 12], [0.2, 0.45], [2.0, 3.5],
              ["#ff5a7a", "#ffd23f"], gravity=0.4, radius=3, shape="sphere", alpha=0.2)]}
    return {"name": "Main Camera", "tag": "MainCamera",
            "position": [START[0] + CAMERA_LEAD[0], START[1] + CAMERA_LEAD[1], CAMERA_Z], "components": [
                {"type": "Camera", "fieldOfView": 75, "clearFlags": "solidColor", "backgroundColor": theme["sky"]},
                {"type": "AudioListener"},
                {"type": "CameraFollow", "speed": 6}],
            "children": [backdrop, confetti]}


def sound_manager():
    return {"name": "SoundManager", "components": [
        {"type": "AudioSource"},
        {"type": "soundmanager", "_As": "SoundManager", "levelcomplete": "level_complete", "groundHit": "ground_hit",
         "finishLineTouch": "finish_touch", "coinsEarnCube": "bonus_cube", "coin": "level_coin"}]}


def scene(index, level):
    theme = THEMES[level["theme"]]
    COLORS["floor"], COLORS["wall"] = theme["floor"], theme["wall"]
    pieces, x = level_pieces(level)
    runway, end = finish_and_runway(x)
    bottom = catcher("Catcher", -10, end + 10, FLOOR_TOP - 12)
    objects = [
        {"name": "Sun", "rotation": [45, -30, 0], "components": [
            {"type": "Light", "color": "#fff4e0", "intensity": 1.0, "shadows": True}]},
        camera(theme), sound_manager(), character(), coin_flight(), hud(theme), bottom,
        {"name": "Gravity", "components": [{"type": "GravityController"}]},
    ] + pieces + runway
    for decorate in DECORATIONS:
        objects += decorate(level, index)
    return {"name": "Level%d" % index, "settings": {
        "physics": {"gravity": [0, GRAVITY, 0], "fixedTimestep": FIXED_STEP},
        "render": {"ambient": theme["ambient"], "ambientGround": "#8f8a80"}},
        "objects": objects}


def start_scene():
    return {"name": "LevelMenu", "objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "clearFlags": "solidColor", "backgroundColor": "#7fd3ff"}]},
        {"name": "Menu", "components": [{"type": "MainMenu"}]}]}


def main():
    write("scenes/LevelMenu.json", with_screenshot_keys(start_scene()), [
        "The level game's start scene: it sends the player on to the stored level at once.",
        "Generated by tools/make_level_content.py."])
    names = ["LevelMenu"]
    for i, level in enumerate(LEVELS, start=1):
        write("scenes/Level%d.json" % i, scene(i, level), [
            "Level %d of the level game. Generated by tools/make_level_content.py from its table." % i])
        names.append("Level%d" % i)
    write("prefabs/LevelSplash.json", splash_prefab(), [
        "The splash where the character strikes a border or the finish. Generated by tools/make_level_content.py."])
    write("prefabs/CubeBlast.json", effect_prefab("CubeBlast", burst(
        24, [4, 9], [0.2, 0.5], [0.4, 0.8], [COLORS["cube"], "#ffffff"], gravity=1.2, radius=0.6, shape="box")),
        ["A breakable cube bursting. Generated by tools/make_level_content.py."])
    write("prefabs/CoinCollectEffect.json", effect_prefab("CoinCollectEffect", burst(
        12, [2, 5], [0.12, 0.3], [0.3, 0.6], [COLORS["coin"], "#ffffff"], gravity=0.2)),
        ["Sparkles where a coin is taken. Generated by tools/make_level_content.py."])
    write("prefabs/FinalBump.json", effect_prefab("FinalBump", burst(
        40, [5, 11], [0.25, 0.6], [0.6, 1.2], ["#ffffff", "#ffd23f"], gravity=0.8, radius=0.5)),
        ["Where the character comes to rest on a bonus cube. Generated by tools/make_level_content.py."])
    return names


if __name__ == "__main__":
    print(" ".join(main()))
