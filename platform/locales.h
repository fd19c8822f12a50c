#pragma once
// The languages the game's texts come in, and the one chosen (World::FindSystem<ILocales>).
//
// Each locale has a string table of texts by key. The tables are read in the background when the
// world starts: until IsReady() there are none, Available() is empty and Text() answers keys as
// they are. Select() picks a locale and keeps the choice in the key-value store; until a player
// has chosen, the system's language (LC_ALL, LC_MESSAGES or LANG) picks the locale, and English
// where none of the locales matches it. A change of locale, and the tables coming in, call every
// changed handler, so that the texts on screen can set themselves again. Main thread only.

#include "platform/handle.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rl {

using LocaleSubscription = Handle<struct LocaleSubscriptionTag>;

struct LocaleInfo {
    std::string code; // "en", "de", "pt-BR"
    std::string name; // in its own language: "English", "Deutsch"
};

class ILocales {
public:
    virtual ~ILocales() = default;

    virtual bool IsReady() const = 0;
    // Blocks until the tables are in (at once when they are), so that the first texts set are
    // the right ones.
    virtual void WaitUntilReady() = 0;

    // Sorted by code.
    virtual const std::vector<LocaleInfo>& Available() const = 0;
    virtual const std::string& Selected() const = 0;
    // False, changing nothing, for a code no table has. A choice made before the tables are in
    // answers true and is taken once they are, if a table has it.
    virtual bool Select(std::string_view code) = 0;

    // The selected locale's text for `key`; the key itself when the table has none, which is
    // logged once a key.
    virtual std::string Text(std::string_view key) = 0;

    virtual LocaleSubscription SubscribeChanged(std::function<void()> handler) = 0;
    // Unsubscribing a null or gone subscription is harmless.
    virtual void Unsubscribe(LocaleSubscription subscription) = 0;
};

} // namespace rl
