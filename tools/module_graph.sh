#!/usr/bin/env bash
# The engine's module graph as the #include lines draw it, one edge a line:
#
#     <module> <what it includes> public|private
#
# A module is a folder of engine/ (the files at engine/ itself are "engine", the modules' sum);
# platform/ is "platform". An edge is public when a header of the module has the include (its users
# see it, so CMake links it PUBLIC), private when only its .cpp files do. Third-party libraries are
# named as CMake knows them. With --check it prints nothing and fails, naming the modules, when the
# modules include each other in a cycle: CMake links static libraries in a cycle without a word.
#
#     tools/module_graph.sh [--check] [SOURCE_ROOT]
set -euo pipefail

check=false
if [[ ${1:-} == --check ]]; then
    check=true
    shift
fi
root=${1:-$(dirname "$0")/..}
if [[ $# -gt 1 || ! -d $root/engine ]]; then
    echo "usage: $0 [--check] [SOURCE_ROOT] (a folder with engine/ in it)" >&2
    exit 2
fi
cd "$root"

module_of() {
    case $1 in
        platform/*) echo platform ;;
        engine/*/*) local rest=${1#engine/}; echo "${rest%%/*}" ;;
        engine/*) echo engine ;;
    esac
}

# The library an angle-bracket include belongs to, or nothing for the standard and system headers.
library_of() {
    case $1 in
        spdlog/* | fmt/*) echo spdlog ;;
        glm/*) echo glm ;;
        nlohmann/*) echo nlohmann_json ;;
        pugixml.hpp) echo pugixml ;;
        openssl/*) echo OpenSSL ;;
        sqlite3.h) echo SQLite ;;
        SDL.h) echo SDL2 ;;
        SDL_mixer.h) echo SDL2_mixer ;;
        *) ;;
    esac
}

edges() {
    local file from kind target
    while IFS= read -r file; do
        from=$(module_of "$file")
        case $file in *.h) kind=public ;; *) kind=private ;; esac
        while IFS= read -r target; do
            case $target in
                \"*) target=${target//\"/}; target=$(module_of "$target") ;;
                \<*) target=${target#<}; target=$(library_of "${target%>}") ;;
            esac
            if [[ -n $target && $target != "$from" ]]; then echo "$from $target $kind"; fi
        done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"][^>"]*[>"]).*/\1/p' "$file")
    done < <(find engine platform -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
}

# A public edge makes the private one of the same pair redundant.
graph=$(edges | sort -u | awk '{ key = $1 " " $2; if (!(key in kind) || $3 == "public") kind[key] = $3 }
                               END { for (key in kind) print key, kind[key] }' | sort)

if ! $check; then
    echo "$graph"
    exit 0
fi
if ! loop=$(awk '{ print $1, $2 }' <<<"$graph" | tsort 2>&1 >/dev/null) || [[ -n $loop ]]; then
    echo "The engine's modules include each other in a cycle:" >&2
    echo "$loop" >&2
    exit 1
fi
