#!/usr/bin/env bash
# Holds the include lines of game/ and platform/ to the layering of docs/modules.md:
#   - neither includes the libraries behind the systems (Bullet, OpenGL and libepoxy, SDL2,
#     SDL2_mixer, Xlib, FFmpeg): those are the engine modules' own;
#   - platform/ includes only the standard library and platform/ itself, so that no interface there
#     carries a third-party type;
#   - game/ includes game/, platform/ and, of engine/, only the headers docs/modules.md lists under
#     "What the game may include": a header not listed is its module's own business.
# Every include is named from the source root ("engine/scene/world.h"), so that the check can place
# it. Prints one line per include that breaks a rule, "file:line: #include ...: why", and exits 1 if
# there is any, 0 if there is none, 2 when it cannot run.
#
#     tools/check_includes.sh [SOURCE_ROOT]
set -euo pipefail

root=${1:-$(dirname "$0")/..}
if [[ $# -gt 1 || ! -d $root/game || ! -d $root/platform || ! -f $root/docs/modules.md ]]; then
    echo "usage: $0 [SOURCE_ROOT] (a folder with game/, platform/ and docs/modules.md in it)" >&2
    exit 2
fi
cd "$root"

# The list: "- `engine/<module>/<file>.h`" items of the section, up to the next heading.
public=$(awk '/^## / { inside = ($0 == "## What the game may include") ; next }
              inside && match($0, /^- `engine\/[^`]+`/) { print substr($0, 4, RLENGTH - 4) }' docs/modules.md)
if [[ -z $public ]]; then
    echo "docs/modules.md lists no header under \"## What the game may include\"." >&2
    exit 2
fi

failures=0
fail() {
    echo "$1"
    failures=$((failures + 1))
}

while IFS= read -r listed; do
    [[ -f $listed ]] || fail "docs/modules.md: lists $listed, which does not exist"
done <<<"$public"

# Why a system's library may not be included, or nothing when `name` is none of them. Its own
# file name is looked at too, for a library reached through another folder.
system_library() {
    local name
    for name in "$1" "${1##*/}"; do
        case $name in
            bt[A-Z]*.h | bullet/* | Bullet*/* | LinearMath/*) echo "Bullet is engine/physics' own" && return ;;
            GL/* | epoxy/*) echo "OpenGL is engine/render's own" && return ;;
            SDL2/* | SDL.h | SDL_*.h) echo "SDL is the engine's own (input, render, audio)" && return ;;
            libav*/* | libsw*/* | libpostproc/*) echo "FFmpeg is engine/video's own" && return ;;
            X11/*) echo "Xlib is engine/window's own" && return ;;
        esac
    done
}

# The include's delimiter (BASH_REMATCH[1]) and what it names (BASH_REMATCH[2]).
include_name='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]*)[>"]'

check_file() {
    local file=$1 layer=${1%%/*} number=0 line name why
    while IFS= read -r line || [[ -n $line ]]; do
        number=$((number + 1))
        [[ $line =~ ^[[:space:]]*#[[:space:]]*include ]] || continue
        local at="$file:$number: ${line#"${line%%[![:space:]]*}"}"
        if [[ $line =~ $include_name ]]; then
            name=${BASH_REMATCH[2]}
        else
            fail "$at: an include the check cannot read"
            continue
        fi
        why=$(system_library "$name")
        if [[ -n $why ]]; then
            fail "$at: $why; game code sees platform/ only"
        elif [[ ${BASH_REMATCH[1]} == '"' ]]; then
            case $layer/$name in
                */*..* | */./*) fail "$at: name it from the source root" ;;
                game/game/* | game/platform/* | platform/platform/*) ;;
                game/engine/*) grep -qxF "$name" <<<"$public" ||
                    fail "$at: not among the engine headers docs/modules.md lets the game include" ;;
                game/*) fail "$at: name it from the source root" ;;
                platform/*) fail "$at: platform/ includes only platform/ and the standard library" ;;
            esac
        elif [[ $layer == platform && $name == *[./]* ]]; then
            fail "$at: not a standard header; platform/ holds no third-party type"
        fi
    done <"$file"
}

while IFS= read -r file; do
    check_file "$file"
done < <(find game platform -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.inl' \) | sort)

if ((failures > 0)); then
    echo "$failures include(s) break the layering of docs/modules.md." >&2
    exit 1
fi
