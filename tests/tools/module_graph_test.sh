#!/usr/bin/env bash
# tools/module_graph.sh on a small tree of its own: it draws public and private edges from the
# include lines, and --check fails on a cycle of modules and passes once the cycle is gone.
#
#     tests/tools/module_graph_test.sh GRAPH_SCRIPT
set -euo pipefail

graph=$1
source "$(dirname "$0")/scratch_tree.sh"

put platform/clock.h '#pragma once'
put engine/core/log.h '#pragma once' '#include "platform/clock.h"' '#include <spdlog/spdlog.h>'
put engine/scene/world.h '#pragma once' '#include "engine/core/log.h"'
put engine/scene/world.cpp '#include "engine/scene/world.h"' '#include <sqlite3.h>' '#include <vector>'
put engine/assets/content.cpp '#include "engine/scene/world.h"' '#include "engine/core/log.h"'

expected='assets core private
assets scene private
core platform public
core spdlog public
scene SQLite private
scene core public'
output=$(bash "$graph" "$tree") || problem "drawing the graph failed"
[[ $output == "$expected" ]] || problem "the graph drawn is: $output"
bash "$graph" --check "$tree" || problem "--check refuses a graph without a cycle"

put engine/scene/world.cpp '#include "engine/scene/world.h"' '#include "engine/assets/content.h"'
status=0
output=$(bash "$graph" --check "$tree" 2>&1) || status=$?
[[ $status == 1 ]] || problem "--check on a cycle exits $status, not 1"
grep -q 'scene' <<<"$output" && grep -q 'assets' <<<"$output" || problem "the cycle's modules are not named: $output"

((failures == 0))
