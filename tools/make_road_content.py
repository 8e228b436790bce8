#!/usr/bin/env python3
"""Writes the road game's prefabs and its scene "Tandrel" into assets/.

The road is generated because it is regular (blocks, joints, volumes) and its
physical values are tuned together; the numbers live here, once, with why.
Run: python3 tools/make_road_content.py
"""
from content_files import write

# ---- the physical set-up --------------------------------------------------
# The road is a rubber band of light blocks. Rigid links pinned at both ends
# cannot bend, so neighbouring blocks are tied by springs (SpringJoint) and
# each block is held near its rest place by a weak spring to the world; the
# blocks float (no gravity), so the road does not sag. A touch pins the two
# ends of its stretch with anchors; the pushed block between them then acts
# as a paddle: the push (dragForce) holds it 2 units down, and letting go
# lets it spring up into the runner as it lands, which throws the runner
# back faster than it came.
#
# What makes the timing learnable (tools/road_sweep, plotted by
# tools/plot_road_sweep.py into docs/road-timing.png): stiff keys damped
# nearly to a standstill sink in about 0.3 s and stay down while held, so the
# press may come any time in the second before the landing; the throw is the
# key's one swing up after the release, so the release decides, one hill
# peaking about 0.1 s before the landing at every landing speed. Softer,
# lightly damped keys rang on after the press, and the throw depended on
# where in that ringing the runner met them (good and bad moments every
# 0.1 s).
GRAVITY = -15.0            # brisk: a low bounce (15 m/s) is back in 2 s, a perfect jump (28 m/s) flies under 4 s
BLOCK_WIDTH = 2.0          # dragRadius 2 gathers the block and one neighbour on each side
BLOCK_HEIGHT = 10.0        # tall keys: a pushed block leaves a pit (up to ~6 deep) whose walls a runner cannot slip under
BLOCK_DEPTH = 2.0
TOP = 0.5                  # the road surface
BLOCK_MASS = 0.4           # forty times the runner: a key that springs up hits the runner like a paddle
BLOCK_DRAG = 8.0           # damping ratio ~0.5: a held key stops at the bottom, a released one swings up once; at
                           # 9-10 the first throws from standing grow too weak, below 6 the key rings
LINK_SPRING = 13.6         # N/m across the links: with both ends pinned the pushed key feels 3 x 13.6 = 40.8 N/m
LINK_DAMPER = 0.01         # little loss per bounce, yet a pushed block settles within seconds
REST_SPRING = 13.6         # N/m to the rest place: a pushed key swings at 10 rad/s, up at up to 12 m/s after a release
REST_DAMPER = 0.01
BOUNCE = 1.0               # the keys' side of the bounce
RUNNER_BOUNCE = 0.8        # with the keys' 1.0 a bounce keeps 90 % of its speed: a miss costs a bounce, not the
                           # run, and a well-timed key adds 10-15 m/s, so a good release makes a perfect jump
                           # (28 m/s) from a low bounce; fully elastic bounces built up press after press into
                           # flights of 100 m and more, out of the camera's reach. At 0.7 the first perfect
                           # jump came too late
RUNNER_DRAG = 0.04         # air drag: 5 % off a perfect jump's height (26 to 25 m), more off the faster hops that
                           # build up at the top level, where every hop is perfect: those flew to 183-213 m, a
                           # speck on screen, and now reach 116-167 m. At 0.06 the step roads, placed for a flight
                           # without drag, were missed: fewer first perfect jumps in time, and level 2 on 7 of 10
RUNNER_MASS = 0.01         # light: the key's speed, not its own, decides the bounce
RUNNER_RADIUS = 0.5
SEGMENT_BLOCKS = 25        # 25 blocks of 2 make a segment of length 50
STEP_BLOCKS = 9            # a step road is 18 units wide: room for a landing that is off by a little
LEVELS = [0, 24, 48, 72, 96]  # a level is a perfect jump up, not two flights of empty sky
ROAD_LENGTH = 300          # the finish, where the HUD's progress bar fills
FIXED_STEP = 0.01          # a landing at 25-40 m/s moves 0.5-0.8 units a step at 0.02, and where in a step it met
                           # the key decided the throw (16 or 41 m/s a frame apart); at 0.01 the answer is smooth
DRAG_FORCE = 80            # N: holds a key at its 2 units (dragRadius) against 40.8 N/m
# ---- forgiving touches ------------------------------------------------------
# People let go of a key anywhere in the last third of a second before the
# landing (the sweep's spread of release moments): a key let go that early
# springs up and falls back before the runner arrives, so the throw had a
# cliff a few hundredths of a second wide. A finger lifted in the last
# RELEASE_HOLD_WINDOW seconds before the landing keeps the key down until
# RELEASE_LEAD before it, the moment of the best throw (tools/road_sweep);
# lifted later, it goes at once.
RELEASE_HOLD_WINDOW = 0.45
RELEASE_LEAD = 0.1
RELEASE_KICK = 8
# A press whose stretch overlaps the last one, whose key is still swinging,
# waits (the marker turns grey) and pushes as soon as that key is back at
# rest: within SETTLED_OFFSET of its rest height and slower than 1 unit/s.
# Judged only by the rest watch (every 3 s), a third to a half of all presses
# pushed nothing, with nothing on screen to say so.
SETTLED_OFFSET = 0.2

COLORS = {
    "block": "#ffb23f", "block_alt": "#ffc861", "step": ["#6fd3ff", "#8be08f", "#c39bff", "#ff8fb8"],
    "runner": "#ff5a5f", "ground": "#7fcf6a", "coin": "#ffd400", "anchor": "#ffffff",
}


def block(name, x, color, tag="RoadBlock", link_to=None, extra=None):
    components = [
        {"type": "Rigidbody", "mass": BLOCK_MASS, "useGravity": False, "drag": BLOCK_DRAG,
         # Keys move up and down only: no gap can open between them.
         "constraints": ["FreezePositionX", "FreezePositionZ", "FreezeRotation"], "sleepThreshold": 0.01},
        {"type": "BoxCollider", "size": [BLOCK_WIDTH * 0.98, BLOCK_HEIGHT, BLOCK_DEPTH], "friction": 0.0,
         "bounciness": BOUNCE},
        {"type": "RoadBlock"},
        {"type": "SpringJoint", "spring": REST_SPRING, "damper": REST_DAMPER},
    ]
    if link_to:
        components.append({"type": "SpringJoint", "connectedBody": link_to, "anchor": [BLOCK_WIDTH / 2, 0, 0],
                           "spring": LINK_SPRING, "damper": LINK_DAMPER})
    if extra:
        components += extra
    # The top of every block is at height 0.5 above its object's origin row.
    # The model is a child so that the body's own frame (where its joints
    # sit) stays unscaled.
    model = {"name": "Model", "scale": [BLOCK_WIDTH * 0.98, BLOCK_HEIGHT, BLOCK_DEPTH], "components": [
        {"type": "MeshRenderer", "mesh": "box", "material": {"color": color, "floats": {"_Glossiness": 0.25}}}]}
    return {"name": name, "tag": tag, "position": [x, TOP - BLOCK_HEIGHT / 2, 0],
            "components": components, "children": [model]}


def segment():
    blocks = []
    for i in range(SEGMENT_BLOCKS):
        x = BLOCK_WIDTH * (i + 0.5)
        color = COLORS["block"] if i % 2 == 0 else COLORS["block_alt"]
        nxt = "Block%02d" % (i + 1) if i + 1 < SEGMENT_BLOCKS else None
        extra = None
        if i == SEGMENT_BLOCKS - 1:
            # The tail's hinge holds the next segment's head once it is there.
            extra = [{"type": "HingeJoint", "axis": [0, 0, 1], "anchor": [BLOCK_WIDTH / 2, 0, 0]}]
        b = block("Block%02d" % i, x, color, link_to=nxt, extra=extra)
        # A block's own link names its neighbour by path from the segment root.
        blocks.append(b)
    length = BLOCK_WIDTH * SEGMENT_BLOCKS
    ground = {"name": "GroundVolume", "tag": "Ground", "position": [length / 2, 0, 0], "components": [
        # From the top of the blocks down past the deepest push: inside it the
        # runner is on the road; leaving it upwards is a take-off.
        {"type": "BoxCollider", "isTrigger": True, "size": [length, 13.5, BLOCK_DEPTH], "center": [0, -4.75, 0]}]}
    return {"name": "RoadSegment", "components": [
        {"type": "Road", "head": "Block00", "tail": "Block%02d" % (SEGMENT_BLOCKS - 1), "length": length}],
        "children": blocks + [ground]}


def step_road(level):
    blocks = []
    half = STEP_BLOCKS * BLOCK_WIDTH / 2
    for i in range(STEP_BLOCKS):
        x = -half + BLOCK_WIDTH * (i + 0.5)
        nxt = "Block%02d" % (i + 1) if i + 1 < STEP_BLOCKS else None
        extra = None
        if i in (0, STEP_BLOCKS - 1):
            extra = [{"type": "FixedJoint"}]  # the ends are pinned where the step road is placed
        blocks.append(block("Block%02d" % i, x, COLORS["step"][(level - 1) % 4], link_to=nxt, extra=extra))
    width = STEP_BLOCKS * BLOCK_WIDTH
    return {"name": "StepRoad%d" % level, "tag": "StepRoad", "components": [
        {"type": "AirRoad", "hitBlock": "Block%02d" % (STEP_BLOCKS // 2)},
        {"type": "BoxCollider", "isTrigger": True, "size": [width, 13.5, BLOCK_DEPTH], "center": [0, -4.75, 0]}],
        "children": blocks}


def anchor():
    return {"name": "RoadAnchor", "components": [
        {"type": "Rigidbody", "isKinematic": True, "useGravity": False},
        {"type": "FixedJoint"}]}


def coin():
    return {"name": "Coin", "tag": "Coin", "components": [
        {"type": "SphereCollider", "isTrigger": True, "radius": 0.9},
        {"type": "ZolveyCoin", "collectSound": "coin"},
        {"type": "AudioSource"},
        {"type": "MeshRenderer", "mesh": "cylinder", "material": {"color": COLORS["coin"], "floats": {"_Glossiness": 0.8}}},
    ], "rotation": [90, 0, 0], "scale": [0.9, 0.15, 0.9]}


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def text(name, value, anchor, pos, size, font, color="#ffffff", align="MiddleCenter", active=True):
    return {"name": name, "active": active, "components": [
        rect(anchor, anchor, pos, size),
        {"type": "Text", "text": value, "fontSize": font, "alignment": align, "color": color, "bold": True,
         "shadowColor": "#00000066"}]}


def panel(name, children, active=True, color=None):
    comps = [rect((0, 0), (1, 1))]
    if color:
        comps.append({"type": "Image", "color": color})
    return {"name": name, "active": active, "components": comps, "children": children}


# Light text over a bright sky (or the sand-coloured road) does not read:
# every text a player must read sits on a deep navy backing, on which the
# white and yellow texts have a contrast of 9:1 or more whatever is behind.
BACKING = "#14203ae0"
ICON = "#1a2a4a"


def backing(color=BACKING, radius=40):
    return {"type": "Image", "color": color, "cornerRadius": radius, "raycastTarget": False}


def speaker():
    """A speaker drawn from bars: a body, a cone widening in steps, and two
    sound waves, each a pair of bars turned 30 degrees meeting in a point."""
    def bar(name, x, y, w, h, turn=0):
        return {"name": name, "rotation": [0, 0, turn], "components": [
            rect((0.5, 0.5), (0.5, 0.5), (x, y), (w, h)),
            {"type": "Image", "color": ICON, "cornerRadius": 2, "raycastTarget": False}]}

    def wave(name, tip, length):
        # A bar turned by 30 degrees about its middle ends at the tip (x, 0).
        x, y = tip - length / 4, length * 0.433
        return [bar(name + "Up", x, y, 5, length, 30), bar(name + "Down", x, -y, 5, length, -30)]

    cone = [bar("Cone%d" % i, -17 + 5 * i, 0, 6, 28 + 8 * i) for i in range(4)]
    return [bar("Body", -26, 0, 14, 22)] + cone + wave("Wave1", 17, 18) + wave("Wave2", 31, 32)


def hud():
    top, bottom = (0.5, 1), (0.5, 0)
    # Top to bottom: title; the help and DRAG TO START kept near the bottom,
    # clear of the runner in landscape and of a bottom banner (50 points, 150
    # canvas units) in either orientation.
    go = text("Go", "DRAG TO START", bottom, (0, 215), (700, 110), 68, "#ffe066")
    go["components"].insert(1, backing(radius=55))
    title = text("Title", "ZOLVEY", top, (0, -300), (1000, 200), 150, "#ffffff")
    title["components"][1]["shadowColor"] = "#14203ad0"  # big over the sky: a dark shadow rather than a backing
    start = panel("StartPanel", [
        title,
        {"name": "Help", "components": [rect(bottom, bottom, (0, 385), (920, 170)), backing()], "children": [
            text("HelpText", "Touch and drag to push the road\nwhere the runner will land", (0.5, 0.5), (0, 0),
                 (900, 150), 46, "#ffffff")]},
        go,
    ])
    # The height readout and the record share one backing, below the
    # progress bar and clear of everything else on the play panel.
    play = panel("PlayPanel", [
        {"name": "ProgressBack", "components": [rect(top, top, (-40, -90), (760, 36)),
                                                {"type": "Image", "color": "#00000055", "cornerRadius": 18}]},
        {"name": "ProgressFill", "components": [rect(top, top, (-40, -90), (760, 36)),
                                                {"type": "Image", "color": "#ffd23f", "cornerRadius": 18,
                                                 "fillMethod": "Horizontal", "fillOrigin": 0, "fillAmount": 0}]},
        # Lighter, so that a runner flying behind it (in landscape) still shows.
        {"name": "HeightBack", "components": [rect(top, top, (0, -245), (560, 250)), backing("#14203aa8", 60)]},
        text("Height", "0m", top, (0, -190), (520, 130), 110),
    ], active=False)
    # Packed about the middle so that in landscape NEXT stays clear of a
    # bottom banner; badge and button dark enough for their white labels.
    result = panel("ResultPanel", [
        text("RecordText", "Record :0", (0.5, 0.5), (0, 380), (1000, 140), 96, "#ffe066"),
        text("ThisTop", "0m", (0.5, 0.5), (0, 190), (1000, 200), 170),
        {"name": "NewRecord", "active": False, "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -10), (640, 120)),
                                                              {"type": "Image", "color": "#c8323f", "cornerRadius": 60}],
         "children": [text("Badge", "NEW RECORD!", (0.5, 0.5), (0, 0), (640, 120), 64)]},
        {"name": "NextButton", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, -250), (560, 150)),
                                              {"type": "Image", "color": "#1f7f3a", "cornerRadius": 75},
                                              {"type": "Button", "onClick": {"target": "HUD", "method": "OnNextGame"}}],
         "children": [text("Label", "NEXT", (0.5, 0.5), (0, 0), (560, 150), 84)]},
    ], active=False, color="#1a2a4acc")
    # A speaker, crossed out by a red bar turned 45 degrees while the sound is off.
    sound = {"name": "SoundToggle", "components": [rect((1, 1), (1, 1), (-90, -90), (120, 120)),
                                                   {"type": "Image", "color": "#ffffffe6", "cornerRadius": 60},
                                                   {"type": "Toggle", "isOn": False, "graphic": "HUD/SoundToggle/Muted",
                                                    "onValueChanged": {"target": "HUD", "method": "ToggleSound"}}],
             "children": speaker() + [
                 {"name": "Muted", "components": [rect((0.5, 0.5), (0.5, 0.5), (0, 0), (104, 12)),
                                                  {"type": "Image", "color": "#ff3b4a", "raycastTarget": False}],
                  "rotation": [0, 0, 45]}]}
    return {"name": "HUD", "components": [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "UIManager", "startPanel": "HUD/StartPanel", "playPanel": "HUD/PlayPanel",
         "levelCompletePanel": "HUD/ResultPanel", "help": "HUD/StartPanel/Help",
         "fillImage": "HUD/PlayPanel/ProgressFill", "soundToggle": "HUD/SoundToggle", "roadLength": ROAD_LENGTH,
         "topH": "HUD/PlayPanel/Height", "recordText": "HUD/ResultPanel/RecordText",
         "thisTopText": "HUD/ResultPanel/ThisTop", "newRecord": "HUD/ResultPanel/NewRecord"}],
        "children": [start, play, result, sound]}


# ---- seeing what you act on ------------------------------------------------
# A press is due about 0.8 s before the landing, while the runner is still
# 10-20 units up: the camera frames the runner together with the spot its
# path lands on, and a marker on that block turns red and swells when the
# press is due (the middle of the keys' press window, 1.2 to 0.3 s before
# the landing, tools/road_sweep); the release follows about 0.1 s before.
PRESS_LEAD = 0.8
CAMERA_MARGIN = 4          # world units around runner and landing
CAMERA_LOOK_AHEAD = 6      # the road ahead, where the next landings are
CAMERA_MIN_DISTANCE = 22   # close enough that the runner reads as a ball, far enough to see 4-5 keys


def framing(objects):
    """The camera frames the action; the landing block is marked."""
    camera = next(o for o in objects if o["name"] == "Main Camera")
    camera["components"] = [c for c in camera["components"] if c["type"] != "ZolveyCameraFollow"] + [
        {"type": "RoadCameraFraming", "player": "Runner", "margin": CAMERA_MARGIN, "lookAhead": CAMERA_LOOK_AHEAD,
         # The height readout's backing: the action is framed below it.
         "minDistance": CAMERA_MIN_DISTANCE, "smoothTime": 0.25, "keepBelow": "HUD/PlayPanel/HeightBack"}]
    objects.append({"name": "LandingMarker", "scale": [BLOCK_WIDTH * 0.95, 0.14, BLOCK_DEPTH + 0.3], "components": [
        {"type": "MeshRenderer", "mesh": "box", "material": {"color": "#ffffff", "floats": {"_Glossiness": 0.1}}},
        {"type": "LandingMarker", "player": "Runner", "blockTop": BLOCK_HEIGHT / 2, "pressLead": PRESS_LEAD,
         "idleColor": "#ffffffd8", "dueColor": "#ff2d6a", "waitColor": "#8a94a8"}]})


# ---- feedback ----------------------------------------------------------------
# What went right must be seen and heard: a take-off sound, a chime with a
# burst of sparks and a short "PERFECT!" at a perfect jump, a sound when a
# step road is earned, the record on screen all through the run, and coins
# that pop up, spin and shrink away when the runner takes them (their
# return to the pool 0.2 s later ends the pop).
PERFECT_SHOW_TIME = 0.9    # seconds: long enough to read, gone before the next landing


def find(objects, path):
    name, _, rest = path.partition("/")
    obj = next(o for o in objects if o.get("name") == name)
    return find(obj["children"], rest) if rest else obj


def feedback(objects):
    play = find(objects, "HUD/PlayPanel")
    top = (0.5, 1)
    play["children"] += [
        text("Best", "BEST 0m", top, (0, -305), (520, 80), 52, "#ffffff"),
        # Every run ends at the finish (ROAD_LENGTH at the runner's steady
        # 2 units/s: two and a half minutes), whatever the player does: how
        # far it is sits above the progress bar.
        text("ToFinish", "FINISH IN %dm" % ROAD_LENGTH, top, (0, -42), (640, 56), 40, "#ffffff"),
        # Below the height readout's backing, so that it never covers it.
        dict(text("Perfect", "PERFECT!", top, (0, -470), (1000, 160), 120, "#ffe14d"), active=False),
    ]
    # Big and brief over the sky: a dark shadow rather than a backing.
    play["children"][-1]["components"][1]["shadowColor"] = "#14203ad0"
    play["children"] += [
    ]
    objects += [
        {"name": "PerfectBurst", "components": [{"type": "ParticleSystem",
            "main": {"duration": 0.1, "looping": False, "playOnAwake": False, "startLifetime": [0.5, 0.9],
                     "startSpeed": [6, 14], "startSize": [0.35, 0.7], "startColor": ["#fff27a", "#ffffff"],
                     "gravityModifier": 0.4, "maxParticles": 80, "simulationSpace": "world"},
            "emission": {"enabled": True, "rateOverTime": 0, "bursts": [{"time": 0, "count": 48}]},
            "shape": {"shape": "sphere", "radius": 0.5}, "sizeOverLifetime": 0.1, "alphaOverLifetime": 0, "drag": 2}]},
        {"name": "Feedback", "components": [
            {"type": "AudioSource"},
            {"type": "RoadFeedback", "player": "Runner", "jumpSound": "jump", "perfectSound": "perfect",
             "stepRoadSound": "step_road", "burst": "PerfectBurst", "perfectText": "HUD/PlayPanel/Perfect",
             "bestText": "HUD/PlayPanel/Best", "bestFormat": "BEST {0}m", "perfectShowTime": PERFECT_SHOW_TIME,
             "finishText": "HUD/PlayPanel/ToFinish", "finishFormat": "FINISH IN {0}m", "finishAt": ROAD_LENGTH}]},
    ]


def collected_coin(prefab):
    prefab["components"].append({"type": "Animation", "playAutomatically": False, "clip": {
        "name": "CoinCollect", "length": 0.2, "wrapMode": "ClampForever",
        "scale": [[0, 1], [0.07, 1.8], [0.2, 0.15]],
        "rotation": [[0, [0, 0, 0]], [0.2, [0, 270, 0]]],
        "position": [[0, [0, 0, 0]], [0.2, [0, 1.6, 0]]]}})
    return prefab


# ---- step roads met from below ----------------------------------------------
# A perfect jump rises through the step road it has just earned (it is placed
# where the jump comes down, and 18 units wide): its keys and its landing
# volume are one-way, so the runner passes up through them and lands on top.
def one_way(step):
    step["components"] = [dict(c, oneWay=True) if c["type"] == "BoxCollider" else c for c in step["components"]]
    for b in step["children"]:
        b["components"] = [dict(c, oneWay=True) if c["type"] == "BoxCollider" else c for c in b["components"]]
    return step


def scene():
    runner_x = 11.0
    runner_y = TOP + RUNNER_RADIUS + 0.02
    objects = [
        {"name": "Sun", "rotation": [50, -30, 0], "components": [
            {"type": "Light", "color": "#fff4e0", "intensity": 1.0, "shadows": True}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [runner_x + 2, runner_y + 5, -24],
         "rotation": [8, 0, 0], "components": [
            {"type": "Camera", "fieldOfView": 60, "clearFlags": "skybox"},
            {"type": "AudioListener"},
            {"type": "ZolveyCameraFollow", "player": "Runner"}]},
        {"name": "GameManager", "components": [
            {"type": "ZolveyGameManager", "dragRadius": 2, "dragForce": DRAG_FORCE,
             "stepRoads": ["StepRoad%d" % i for i in range(1, len(LEVELS))], "levelHeights": LEVELS,
             "continuityPerfectCount": 3, "releaseHoldWindow": RELEASE_HOLD_WINDOW, "releaseLead": RELEASE_LEAD, "releaseKick": RELEASE_KICK,
             "vetoedPressWaits": True, "settledOffset": SETTLED_OFFSET, "player": "Runner", "fixPrefab": "RoadAnchor",
             "roadPrefab": "RoadSegment", "fakeRoad": "FakeRoad", "roadTranform": "Road",
             "leftFixedJoin": "LeftEnd", "righrFixedJoin": "RightEnd", "currentRoad": "Road/Segment0"}]},
        {"name": "Road", "children": [{"prefab": "RoadSegment", "name": "Segment0", "position": [0, 0, 0]}]},
        # The ends of the live road are held to the world here.
        {"name": "LeftEnd", "position": [0, 0, 0], "components": [{"type": "FixedJoint"}]},
        {"name": "RightEnd", "position": [50, 0, 0], "components": [{"type": "FixedJoint"}]},
        {"name": "FakeRoad", "position": [60, -9, 0], "scale": [400, 1, 80], "components": [
            {"type": "MeshRenderer", "mesh": "box", "material": {"color": COLORS["ground"]}}]},
        {"name": "Finish", "tag": "Finish", "position": [ROAD_LENGTH, 120, 0], "components": [
            {"type": "BoxCollider", "isTrigger": True, "size": [2, 400, 10]}]},
        {"name": "FinishLine", "position": [ROAD_LENGTH, 0.6, 0], "scale": [0.6, 0.2, BLOCK_DEPTH + 0.4],
         "components": [{"type": "MeshRenderer", "mesh": "box", "material": {"color": "#ffffff"}}]},
        {"name": "Runner", "tag": "Player", "position": [runner_x, runner_y, 0], "components": [
            {"type": "Rigidbody", "mass": RUNNER_MASS, "drag": RUNNER_DRAG, "useGravity": True,
             "constraints": ["FreezePositionZ", "FreezeRotation"], "sleepThreshold": 0},
            {"type": "SphereCollider", "radius": RUNNER_RADIUS, "friction": 0.0, "bounciness": RUNNER_BOUNCE},
            {"type": "TrajectoryPredictor", "stepSize": 0.05, "iterationLimit": 240, "testCollisions": True,
             "hitTriggers": False, "radius": 0.2, "lineColor": "#ffffff99", "lineWidth": 0.08},
            {"type": "TrailRenderer", "time": 0.8, "startWidth": 0.9, "endWidth": 0,
             "startColor": "#ffffffcc", "endColor": "#ff5a5f00"},
            {"type": "ZolveyPlayer", "xSpeed": 2, "extraStep": 2, "coinPrefab": "Coin"},
            {"type": "MeshRenderer", "mesh": "sphere", "material": {"color": COLORS["runner"], "floats": {"_Glossiness": 0.6}}},
        ]},
        hud(),
    ]
    framing(objects)
    feedback(objects)
    return {"name": "Tandrel", "settings": {
        "physics": {"gravity": [0, GRAVITY, 0], "fixedTimestep": FIXED_STEP},
        "render": {"ambient": "#c8d8f0", "ambientGround": "#9a8f80",
                   "fog": {"color": "#d8ecff", "start": 60, "end": 320}}},
        "objects": objects}

# ---- scenery ----------------------------------------------------------------
# What a player sees around the road: the sky and the mist go from day to
# night as the camera climbs, clouds drift and rock, coins spin, the finish
# gate's posts scroll and beacons pulse at each level's height. Nothing here has
# a collider or a body, so none of it can change a run.
SKY_DAY_UNTIL = LEVELS[1] / 3       # the camera at ground level sees full day ...
SKY_NIGHT_FROM = LEVELS[-1] - 6     # ... and full night at the top level
MIST_DAY = "#d8ecff59"     # the mist's colour is also the scene's fog colour
MIST_NIGHT = "#1b2550a6"
CLOUD_SEED = 15            # the clouds' places are drawn once, the same on every run
COIN_SPIN = 180            # degrees per second about the vertical
CURTAIN_HEIGHT = LEVELS[-1] + 80    # the finish gate's posts, from the ground to above the top level


def mist_material(color):
    return {"shader": "Unlit", "color": color, "transparent": True}


def cloud(i, rng, at=None):
    # Rocking and drift are steps per frame: about 120 frames' worth of swing
    # and drift build up over a half period at speed 0.5.
    x = rng.uniform(-30, ROAD_LENGTH + 40)
    y = rng.uniform(14, LEVELS[-1] + 24)
    z = rng.uniform(30, 70)
    if at:
        x, y, z = at
    size = rng.uniform(5, 10)
    puffs = [{"name": "Puff%d" % k, "position": [dx * size, dy * size, 0], "scale": [s * size, s * size * 0.6, s * size * 0.7],
              "components": [{"type": "MeshRenderer", "mesh": "sphere", "castShadows": False, "receiveShadows": False,
                              "material": {"color": "#ffffff", "floats": {"_Glossiness": 0.0}}}]}
             for k, (dx, dy, s) in enumerate([(-0.55, -0.05, 0.8), (0.0, 0.12, 1.1), (0.6, -0.08, 0.75)])]
    return {"name": "Cloud%02d" % i, "position": [round(x, 2), round(y, 2), round(z, 2)], "children": puffs,
            "components": [{"type": "motionFloatObject", "speed": round(rng.uniform(0.3, 0.6), 3),
                            "angleShift": round(rng.uniform(0, 6), 3), "swing": 0.04,
                            "vertical": 0.008, "horizontal": round(rng.uniform(0.02, 0.05), 3)}]}


def sprite(name, position, size, color, look=False, pulse=None):
    components = [{"type": "MeshRenderer", "mesh": "quad", "castShadows": False, "receiveShadows": False,
                   "material": {"shader": "Unlit", "color": color, "texture": "disc.png", "transparent": True}},
                  {"type": "BillboardSprite", "alignNotLook": not look}]
    if pulse:
        components.append({"type": "motionStretch", "speed": pulse[0], "magnitude": pulse[1]})
    return {"name": name, "position": position, "scale": [size, size, 1], "components": components}


# The finish as a gate the runner passes through, seen from any height: two
# tall checked posts, their checks running sideways, and at every level a red
# FINISH bar between them, high enough above the level that the runner's
# bounces pass beneath it. It enters the view about 4 s before the finish.
GATE_HALF_WIDTH = 3.2
GATE_BAR_ABOVE = 11


def finish_gate():
    def post(name, x):
        return {"name": name, "position": [x, LEVELS[-1] / 2, 1.6], "scale": [0.9, CURTAIN_HEIGHT, 1],
                "components": [
                    {"type": "MeshRenderer", "mesh": "quad", "castShadows": False,
                     "material": {"shader": "Unlit", "color": "#ffffffe6", "texture": "checks.png",
                                  "tiling": [1, CURTAIN_HEIGHT / 0.9], "transparent": True}},
                    {"type": "motionMeshImageOffset", "scrollSpeed": 0.5}]}

    def bar(i, h):
        return {"name": "FinishBar%d" % i, "position": [ROAD_LENGTH, h + GATE_BAR_ABOVE, 1.7], "children": [
            {"name": "Board", "scale": [2 * GATE_HALF_WIDTH + 0.9, 1.8, 1], "components": [
                {"type": "MeshRenderer", "mesh": "quad", "castShadows": False,
                 "material": {"shader": "Unlit", "color": "#e8344a"}}]},
            {"name": "Label", "position": [0, 0, -0.05], "components": [
                {"type": "TextMesh", "text": "FINISH", "characterSize": 1.3, "color": "#ffffff", "bold": True}]}]}

    return ([post("FinishPostLeft", ROAD_LENGTH - GATE_HALF_WIDTH), post("FinishPostRight", ROAD_LENGTH + GATE_HALF_WIDTH)]
            + [bar(i, h) for i, h in enumerate(LEVELS)])


def scenery_objects():
    import random
    rng = random.Random(CLOUD_SEED)
    objects = [
        {"name": "SkyBlender", "components": [
            {"type": "ZolveySkyboxBlender", "fog": "Mist", "fog_day": mist_material(MIST_DAY),
             "fog_night": mist_material(MIST_NIGHT), "changeStartHeight": SKY_DAY_UNTIL,
             "changeEndHeight": SKY_NIGHT_FROM}]},
        # A wide sheet of mist among the keys' feet; its material gives the fog its colour.
        {"name": "Mist", "position": [ROAD_LENGTH / 2, -3, 20], "scale": [60, 1, 30], "components": [
            {"type": "MeshRenderer", "mesh": "plane", "castShadows": False, "receiveShadows": False,
             "material": mist_material(MIST_DAY)},
            {"type": "SceneFog"}]},
        {"name": "Screenshots", "components": [{"type": "takeScreenShot"}]},
    ] + finish_gate()
    # About two clouds in view wherever the camera is along the run.
    objects += [cloud(i, rng) for i in range(24)]
    # Two in the opening view, above the start of the road.
    objects += [cloud(24 + i, rng, at) for i, at in enumerate([(-6, 19, 42), (34, 27, 58)])]
    # A pulsing beacon on the finish at each level, facing the screen.
    objects += [sprite("Beacon%d" % i, [ROAD_LENGTH, h + 3, 0.8], 3, "#ffe27a", pulse=(2.0, 8.0))
                for i, h in enumerate(LEVELS)]
    # Balloons that turn to look at the camera as it passes.
    colors = ["#ff6f91", "#7ad3ff", "#b7f07a", "#ffb86b"]
    objects += [sprite("Balloon%d" % i, [round(rng.uniform(0, ROAD_LENGTH), 2), round(rng.uniform(10, LEVELS[-1] + 20), 2),
                                         round(rng.uniform(12, 30), 2)], 2.2, colors[i % 4], look=True)
                for i in range(12)]
    return objects


def add_scenery(scene_doc):
    scene_doc["objects"] += scenery_objects()
    scene_doc["settings"]["render"]["fog"]["color"] = MIST_DAY[:7]
    return scene_doc


def spin_coin(coin_doc):
    coin_doc["components"].append({"type": "ZolveyRotateVertical", "degreePerSecond": COIN_SPIN})
    return coin_doc


def main():
    write("scenes/Tandrel.json", add_scenery(scene()), [
        "The road game. Generated by tools/make_road_content.py: physical values and why are there."])
    write("prefabs/RoadSegment.json", segment(), [
        "A road segment: 25 blocks tied by springs, head Block00, tail Block24.",
        "Generated by tools/make_road_content.py, which says why each value is what it is."])
    for level in range(1, len(LEVELS)):
        write("prefabs/StepRoad%d.json" % level, one_way(step_road(level)), [
            "The step road of level %d, placed at height %d by the runner." % (level, LEVELS[level]),
            "Generated by tools/make_road_content.py."])
    write("prefabs/RoadAnchor.json", anchor(), [
        "The temporary anchor a touch places at each end of its stretch (kinematic, so it holds fast).",
        "Generated by tools/make_road_content.py."])
    write("prefabs/Coin.json", collected_coin(spin_coin(coin())), ["A pooled coin. Generated by tools/make_road_content.py."])


if __name__ == "__main__":
    main()
