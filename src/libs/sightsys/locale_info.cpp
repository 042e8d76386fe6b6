/*
 * Answers questions about the user's and the system's locale: name, languages, country and numeric
 * separators. The user's answers start from environment variables, the system's from the first
 * configuration file that sets LANG. Names pass through a tag form such as "en-US", from which the
 * locale name or the bare language is made. The results live in one Slots object guarded by
 * cacheLock(), where the user's and the system's getter of a kind write to the same slot.
 */
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <sstream>

#include "internal.h"

namespace sightsys {
namespace {

std::string envValue(char const* name) {
    char const* v = std::getenv(name);
    return v ? v : "";
}

// An empty variable counts as unset, so the order of the arguments is the order of precedence.
std::string firstSet(std::initializer_list<std::string> values) {
    for (auto const& v : values)
        if (!v.empty()) return v;
    return {};
}

// The locale the system is configured with; "" when none is.
std::string systemLocale() {
    for (char const* path : {"/etc/default/locale", "/etc/locale.conf"})
        if (auto text = readFile(path)) {
            std::string const locale = systemLocaleFromConfig(*text);
            // A file that can be read but sets no LANG does not end the search; the next path is
            // tried.
            if (!locale.empty()) return locale;
        }
    return {};
}

// A numeric-format item of a locale ("" = the user's environment); "" when
// the C library does not know the locale.
std::string numericItem(std::string const& locale, nl_item item) {
    // Building a separate locale object leaves the process's own locale alone, so the answer does
    // not depend on an earlier setlocale call.
    locale_t loc = ::newlocale(LC_NUMERIC_MASK, locale.c_str(), static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return {};
    // The item's text belongs to the locale object, so it is copied before that is freed.
    std::string value = ::nl_langinfo_l(item, loc);
    ::freelocale(loc);
    return value;
}

struct Slots {
    std::string name, language, country, decimal, thousand;
    std::vector<std::string> languages;
};
Slots& slots() {
    static Slots s;
    return s;
}

}  // namespace

LocaleEnvironment localeEnvironmentNow() {
    return {envValue("LANGUAGE"), envValue("LC_ALL"), envValue("LC_MESSAGES"), envValue("LANG")};
}

std::string languageTagOfLocale(std::string const& posixLocale) {
    // Codeset and modifier go first, so "C.UTF-8" is also recognised as the C locale, and
    // "de_DE.UTF-8@euro" becomes "de-DE".
    std::string base = posixLocale.substr(0, posixLocale.find_first_of(".@"));
    if (base == "C" || base == "POSIX") return {};
    for (char& c : base)
        if (c == '_') c = '-';
    return base;
}

std::vector<std::string> preferredLanguageTags(LocaleEnvironment const& env) {
    std::string const messages = languageTagOfLocale(firstSet({env.lcAll, env.lcMessages, env.lang}));
    // Like gettext: the C locale means untranslated, whatever LANGUAGE says.
    if (messages.empty()) return {};
    std::vector<std::string> tags;
    // LANGUAGE is a colon-separated list: "de_AT:en" gives "de-AT" and "en". Empty items and C
    // entries are dropped.
    std::istringstream list(env.language);
    std::string item;
    while (std::getline(list, item, ':')) {
        std::string const tag = languageTagOfLocale(item);
        if (!tag.empty()) tags.push_back(tag);
    }
    // The message locale is used only when LANGUAGE yields no tag; otherwise it is not added to
    // the list.
    if (tags.empty()) tags.push_back(messages);
    return tags;
}

std::string localeNameOfTag(std::string const& tag) {
    std::string name = tag;
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
}

std::string languageOfTag(std::string const& tag) { return tag.substr(0, tag.find_first_of("-_@.")); }

std::string countryOfLocale(std::string const& posixLocale) {
    std::string const base = posixLocale.substr(0, posixLocale.find_first_of(".@"));
    auto const underscore = base.find('_');
    if (underscore == std::string::npos) return {};
    std::string country = base.substr(underscore + 1);
    // Territories that are not two capital letters give "": "es_419" has three characters, and
    // "en" has no underscore at all.
    if (country.size() != 2) return {};
    for (char c : country)
        if (c < 'A' || c > 'Z') return {};
    return country;
}

std::string systemLocaleFromConfig(std::string const& text) {
    // These files share the KEY=value form of os-release, with optional quotes and # comments, so
    // the same parser serves both.
    auto const values = parseOsRelease(text);
    auto const it = values.find("LANG");
    return it == values.end() ? std::string() : it->second;
}

}  // namespace sightsys

using namespace sightsys;

extern "C" {

char const* SgSysGetLocaleName(void) {
    // The environment is read and parsed before the lock is taken, which then covers only the
    // store into the slot.
    auto const tags = preferredLanguageTags(localeEnvironmentNow());
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().name, tags.empty() ? "" : localeNameOfTag(tags.front()));
}

char const* SgSysGetLocaleLanguage(void) {
    auto const tags = preferredLanguageTags(localeEnvironmentNow());
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().language, tags.empty() ? "" : languageOfTag(tags.front()));
}

char const* SgSysEnumLocaleLanguage(uint32_t index) {
    std::lock_guard<std::mutex> guard(cacheLock());
    auto& list = slots().languages;
    if (index == 0) {
        list.clear();
        // Tags are cut to their language without removing repeats, so "de_AT:de" lists "de" twice.
        for (auto const& tag : preferredLanguageTags(localeEnvironmentNow())) list.push_back(languageOfTag(tag));
    }
    return index < list.size() ? list[index].c_str() : "";
}

char const* SgSysGetLocaleCountry(void) {
    // The territory of the user's regional format, as the C library reads it.
    std::string const locale = firstSet({envValue("LC_ALL"), envValue("LC_ADDRESS"), envValue("LANG")});
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().country, countryOfLocale(locale));
}

char const* SgSysGetLocaleDecimalSeparator(void) {
    std::string const v = numericItem("", RADIXCHAR);
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().decimal, v);
}

char const* SgSysGetLocaleThousandSeparator(void) {
    std::string const v = numericItem("", THOUSEP);
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().thousand, v);
}

char const* SgSysGetSystemLocaleName(void) {
    // The detour through the tag strips the codeset and turns a C locale into "": "en_US.UTF-8"
    // becomes "en-US", then "en_US".
    std::string const v = localeNameOfTag(languageTagOfLocale(systemLocale()));
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().name, v);
}

char const* SgSysGetSystemLocaleLanguage(void) {
    std::string const v = languageOfTag(languageTagOfLocale(systemLocale()));
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().language, v);
}

// A system without a configured locale runs in the C locale.
char const* SgSysGetSystemLocaleDecimalSeparator(void) {
    std::string const locale = systemLocale();
    // An empty name would make newlocale take the user's environment, so a missing system locale
    // is passed as "C" instead.
    std::string const v = numericItem(locale.empty() ? "C" : locale, RADIXCHAR);
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().decimal, v);
}

char const* SgSysGetSystemLocaleThousandSeparator(void) {
    std::string const locale = systemLocale();
    std::string const v = numericItem(locale.empty() ? "C" : locale, THOUSEP);
    std::lock_guard<std::mutex> guard(cacheLock());
    return keep(slots().thousand, v);
}

}  // extern "C"
