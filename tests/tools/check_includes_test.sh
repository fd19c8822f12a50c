#!/usr/bin/env bash
# tools/check_includes.sh on a small tree of its own: it passes the includes the layering allows,
# and names each one it does not, one line each, and fails.
#
#     tests/tools/check_includes_test.sh CHECK_SCRIPT
set -euo pipefail

check=$1
source "$(dirname "$0")/scratch_tree.sh"

put docs/modules.md '# Modules' '- `engine/core/worker.h` (listed, but not in the section)' \
    '## What the game may include' '- `engine/core/log.h`' '## Later' '- `engine/core/worker.h`'
put engine/core/log.h '#pragma once'
put engine/core/worker.h '#pragma once'
put game/frame/allowed.cpp '// every kind of include the layering allows' '#include "game/frame/allowed.h"' \
    '#include "engine/core/log.h"' '#include "platform/render.h"' '#include <vector>' '#include <glm/glm.hpp>' \
    '// #include <SDL.h> in a comment is no include'
put platform/allowed.h '#pragma once' '#include "platform/handle.h"' '#include <cstdint>'

output=$(bash "$check" "$tree" 2>&1) || problem "a tree with allowed includes only fails: $output"
[[ -z $output ]] || problem "a tree with allowed includes only prints: $output"

# Each: the file, the include (its second line) and what the complaint about it says.
cases=(
    'game/a.cpp|#include <btBulletDynamicsCommon.h>|Bullet is engine/physics'"'"' own'
    'game/b.h|#include <bullet/btBulletCollisionCommon.h>|Bullet'
    'game/c.cpp|#include "LinearMath/btVector3.h"|Bullet'
    'platform/d.h|#include <GL/gl.h>|OpenGL is engine/render'"'"'s own'
    'game/e.cpp|#include <epoxy/gl.h>|OpenGL'
    'game/f.cpp|#include <SDL2/SDL.h>|SDL is the engine'"'"'s own'
    'platform/g.h|#include "SDL.h"|SDL'
    'game/h.cpp|  #  include   <SDL_mixer.h>|SDL'
    'game/i.cpp|#include <vendor/SDL2/SDL_mixer.h>|SDL'
    'game/q.cpp|#include <libavcodec/avcodec.h>|FFmpeg is engine/video'"'"'s own'
    'platform/r.h|#include <libswscale/swscale.h>|FFmpeg'
    'game/s.cpp|#include "engine/video/ffmpeg_pointers.h"|not among the engine headers'
    'game/j.cpp|#include "engine/core/worker.h"|not among the engine headers docs/modules.md lets the game include'
    'game/k.cpp|#include "engine/render/headless_renderer.h"|not among the engine headers'
    'game/l.cpp|#include "game/../engine/core/worker.h"|name it from the source root'
    'game/m.cpp|#include "worker.h"|name it from the source root'
    'platform/n.h|#include "engine/core/log.h"|platform/ includes only platform/ and the standard library'
    'platform/o.h|#include <glm/glm.hpp>|not a standard header'
    'game/p.cpp|#include RENDERER_HEADER|an include the check cannot read'
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file include _ <<<"$entry"
    put "$file" '// a file with one include the layering refuses' "$include"
done

status=0
output=$(bash "$check" "$tree" 2>/dev/null) || status=$?
[[ $status == 1 ]] || problem "refused includes exit $status, not 1"
for entry in "${cases[@]}"; do
    IFS='|' read -r file include why <<<"$entry"
    grep -qF "$file:2: ${include#"${include%%[![:space:]]*}"}: $why" <<<"$output" || problem "$file ($include) is not named for: $why"
done
lines=$(grep -c . <<<"$output")
[[ $lines == "${#cases[@]}" ]] || problem "$lines lines for ${#cases[@]} refused includes: $output"

for entry in "${cases[@]}"; do
    rm "$tree/${entry%%|*}"
done
put docs/modules.md '## What the game may include' '- `engine/core/log.h`' '- `engine/core/gone.h`'
status=0
output=$(bash "$check" "$tree" 2>/dev/null) || status=$?
[[ $status == 1 && $output == "docs/modules.md: lists engine/core/gone.h, which does not exist" ]] ||
    problem "a listed header that is not there: exit $status, $output"

put docs/modules.md '## What the game may include' 'nothing listed'
status=0
bash "$check" "$tree" >/dev/null 2>&1 || status=$?
[[ $status == 2 ]] || problem "an empty list exits $status, not 2"

((failures == 0))
