"""What the scripts learn of a configured build tree from CMake itself."""
import json
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def reconfigure(build):
    """Has CMake configure the tree again, answering the query for its targets."""
    query = build / ".cmake" / "api" / "v1" / "query"
    query.mkdir(parents=True, exist_ok=True)
    (query / "codemodel-v2").touch()
    subprocess.run(["cmake", str(build)], check=True, capture_output=True)


def codemodel(build):
    """The targets of the build, from CMake's file interface: [(name, folder of its build files, [its files relative
    to the root])]."""
    api = build / ".cmake" / "api" / "v1"
    replies = sorted((api / "reply").glob("index-*.json"))
    if not replies:
        reconfigure(build)
        replies = sorted((api / "reply").glob("index-*.json"))
    index = json.loads(replies[-1].read_text())
    model = json.loads((api / "reply" / index["reply"]["codemodel-v2"]["jsonFile"]).read_text())
    targets = []
    for target in model["configurations"][0]["targets"]:
        details = json.loads((api / "reply" / target["jsonFile"]).read_text())
        files = [source["path"] for source in details.get("sources", [])]
        targets.append((details["name"], details["paths"]["build"], files))
    return targets
