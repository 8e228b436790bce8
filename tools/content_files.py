"""Writing content files for the generators: JSON with a comment header,
into the assets folder."""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def comment_header(lines):
    return "".join("// " + l + "\n" for l in lines)


def write(path, obj, comments):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(comment_header(comments))
        f.write(json.dumps(obj, indent=1))
        f.write("\n")
