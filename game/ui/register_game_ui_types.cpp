/*
 * Registers the enums and components of the game's interface under the names that content uses for
 * them.
 */
#include "game/ui/register_game_ui_types.h"

#include "engine/core/type_builder.h"
#include "game/ui/flip_indicator.h"
#include "game/ui/keyboard_button.h"
#include "game/ui/level_number_text.h"
#include "game/ui/money_text.h"
#include "game/ui/result_banner.h"

namespace rl {

void RegisterGameUiTypes() {
    // The numbers repeat the declaration order of the enum. Reordering MoneyAmount without this
    // table would make "Balance" load as Session; the two enums below depend on their order
    // likewise.
    DefineEnum<MoneyAmount>("MoneyAmount", {{"Balance", 0}, {"Session", 1}});
    DefineEnum<LevelResult>("LevelResult", {{"Won", 0}, {"Lost", 1}});
    DefineEnum<ResultAction>("ResultAction", {{"Next", 0}, {"Retry", 1}, {"Revive", 2}});
    DefineType<LevelNumberText>("LevelNumberText");
    DefineType<MoneyText>("MoneyText");
    DefineType<FlipIndicator>("FlipIndicator");
    DefineType<ResultBanner>("ResultBanner");
    DefineType<ResultButton>("ResultButton");
    DefineType<KeyboardButton>("KeyboardButton");
}

} // namespace rl
