#pragma once
// The locales system (platform/locales.h): the string tables of the content folder's `locales/`
// (string_table.h), read on the loader's worker as the world starts, and the chosen locale.

#include "engine/core/async_load.h"
#include "engine/scene/engine_system.h"
#include "engine/ui/string_table.h"
#include "platform/locales.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace rl::ui {

// The key-value store's entry for the player's choice, a locale code.
inline constexpr const char* kLocaleKey = "ui.locale";
// What a world without a matching locale speaks.
inline constexpr const char* kFallbackLocale = "en";

class Locales final : public IEngineSystem, public ILocales {
public:
    // Starts reading the world's string tables; a world with no content folder has none, and is
    // ready at once. `systemLanguage` is a POSIX locale name (SystemLanguage()).
    explicit Locales(World& world, std::string systemLanguage = SystemLanguage());

    std::string Name() const override { return "Locales"; }
    void OnFrameStart(World& world) override;

    bool IsReady() const override { return _ready; }
    void WaitUntilReady() override;
    const std::vector<LocaleInfo>& Available() const override { return _available; }
    const std::string& Selected() const override { return _selected; }
    bool Select(std::string_view code) override;
    std::string Text(std::string_view key) override;
    LocaleSubscription SubscribeChanged(std::function<void()> handler) override;
    void Unsubscribe(LocaleSubscription subscription) override;

private:
    void TakeTables(StringTables read);
    const StringTable* Find(std::string_view code) const;
    void Changed();

    World& _world;
    const std::string _systemLanguage;
    LoadHandle<StringTables> _load;
    bool _ready = false;
    std::vector<StringTable> _tables;
    std::vector<LocaleInfo> _available;
    std::string _selected = kFallbackLocale;
    std::string _chosenEarly; // a Select before the tables came in
    std::set<std::string, std::less<>> _missingLogged;
    std::map<uint32_t, std::function<void()>> _handlers; // by subscription index
    uint32_t _nextSubscription = 1;
};

} // namespace rl::ui
