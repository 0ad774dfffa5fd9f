// Localisation: the translations of a gettext PO file, keyed by the
// untranslated text, and the lookup _L that every text shown to the user
// passes through. Used on the interpreter thread only (wrappers translate
// their texts before they hop to the GUI thread).
#pragma once
#include <string>
#include <unordered_map>

class JovLocale {
public:
    static JovLocale& instance();

    // Adds the translations of a PO file; a later file overrides earlier
    // entries. A file that cannot be opened adds nothing (and says nothing);
    // one that is not a regular file, is larger than MAXIMUM_FILE or has a
    // line longer than MAXIMUM_LINE adds nothing and gives the reason.
    const char* LoadLanguageFile(const char* path);
    static constexpr size_t MAXIMUM_FILE = 64u << 20;
    static constexpr size_t MAXIMUM_LINE = 1u << 20;
    // The translation of text, or text itself when there is none.
    const char* GetString(const char* text) const;
    // TRANSLATE$: the ":"-separated parts translated one by one and joined
    // by ":"; empty parts are dropped.
    std::string TranslateParts(const char* text) const;

    void SetLocalize() { m_localize = true; }
    bool IsLocalized() const { return m_localize; }

private:
    std::unordered_map<std::string, std::string> m_strings;
    bool m_localize = false;  // once set it stays set for the run
};

// The lookup: the translation while localisation is on, else text itself.
const char* _L(const char* text);
