/*
 * Loads the string tables, settles on one locale and answers text lookups from it. The constructor
 * starts the load and its completion hands the result to TakeTables, which chooses the locale and
 * marks the system ready. Before that, Select only remembers the code and Text gives back the key.
 * Later switches go through Select, and both paths end in Changed, which runs the subscribed
 * handlers.
 */
#include "engine/ui/locales.h"

#include "engine/assets/content.h"
#include "engine/core/log.h"
#include "engine/scene/world.h"
#include "platform/key_value_store.h"

#include <algorithm>
#include <exception>

namespace rl::ui {

Locales::Locales(World& world, std::string systemLanguage)
    : _world(world)
    , _systemLanguage(std::move(systemLanguage)) {
    if (!world.HasContent()) {
        _ready = true;
        return;
    }
    const std::filesystem::path root = world.GetContent().Root();
    _load = world.Loader().Load("locales:" + root.string(), [root] { return ReadStringTables(root); });
    // The handler may outlive this system only inside the world's own teardown, when no load
    // finishes any more.
    _load.OnCompleted([this](const LoadHandle<StringTables>& done) {
        // A failed load also goes through TakeTables, as an empty set with one error, so that the
        // system still becomes ready and its subscribers are told.
        if (done.Succeeded())
            TakeTables(done.Result());
        else
            TakeTables({{}, {"locales: " + done.Error()}});
    });
}

void Locales::WaitUntilReady() {
    if (!_ready) _load.Wait();
    _load.Release();
}

void Locales::OnFrameStart(World& /*world*/) {
    // The handle holds a copy of the tables until it goes; it cannot go from its own callback.
    if (_ready) _load.Release();
}

void Locales::TakeTables(StringTables read) {
    for (const std::string& error : read.errors)
        log::Error(nullptr, "{}", error);
    _tables = std::move(read.tables);
    _available.clear();
    for (const StringTable& table : _tables)
        _available.push_back(table.locale);
    // The player's choice, else the system's language, else the fallback, as far as each is there.
    const std::string stored = _world.KeyValues().GetString(kLocaleKey);
    for (const std::string& wanted : {_chosenEarly, stored, MatchLocale(_available, _systemLanguage)})
        if (Find(wanted)) {
            _selected = wanted;
            break;
        }
    // When no candidate has a table, _selected still holds the fallback code; if that has no table
    // either, the first table read is taken. With no tables at all the fallback code stays.
    if (!Find(_selected) && !_tables.empty()) _selected = _tables.front().locale.code;
    // An early choice is stored only now that a table is known to exist for it; a code without one
    // is dropped.
    if (!_chosenEarly.empty() && _selected == _chosenEarly)
        _world.KeyValues().SetString(kLocaleKey, _selected);
    _chosenEarly.clear();
    _ready = true;
    Changed();
}

const StringTable* Locales::Find(std::string_view code) const {
    auto it = std::find_if(_tables.begin(), _tables.end(),
                           [code](const StringTable& table) { return table.locale.code == code; });
    return it == _tables.end() ? nullptr : &*it;
}

bool Locales::Select(std::string_view code) {
    if (!_ready) {
        _chosenEarly = code;
        return true;
    }
    if (!Find(code)) return false;
    // Stored even when the code is already selected: a locale that came from the system's language
    // thus becomes the player's choice and outlasts a change of that language.
    _world.KeyValues().SetString(kLocaleKey, code);
    if (code == _selected) return true;
    _selected = code;
    _missingLogged.clear();
    Changed();
    return true;
}

std::string Locales::Text(std::string_view key) {
    if (!_ready) return std::string(key);
    if (const StringTable* table = Find(_selected)) {
        auto it = table->texts.find(key);
        if (it != table->texts.end()) return it->second;
    }
    // The set lets each missing key warn once, however often it is looked up; Select empties it,
    // so the next locale reports its own gaps.
    if (_missingLogged.emplace(key).second)
        log::Warning(nullptr, "No text for '{}' in the string table of locale '{}'; showing the key.", key,
                     _selected);
    return std::string(key);
}

LocaleSubscription Locales::SubscribeChanged(std::function<void()> handler) {
    const uint32_t index = _nextSubscription++;
    _handlers.emplace(index, std::move(handler));
    return {index, 1};
}

void Locales::Unsubscribe(LocaleSubscription subscription) {
    _handlers.erase(subscription.index);
}

void Locales::Changed() {
    // A handler may subscribe or unsubscribe others: those that are gone by their turn are not called.
    std::vector<uint32_t> subscribed;
    for (const auto& [index, handler] : _handlers)
        subscribed.push_back(index);
    for (uint32_t index : subscribed) {
        auto it = _handlers.find(index);
        if (it == _handlers.end()) continue;
        // A copy, because a handler that unsubscribes itself erases the map's entry while it is
        // still running.
        const std::function<void()> handler = it->second;
        try {
            handler();
        } catch (const std::exception& e) {
            log::Error(nullptr, "A locale change handler failed: {}", e.what());
        }
    }
}

} // namespace rl::ui
