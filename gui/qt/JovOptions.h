// Option words of the GUI statements: a text selects a word when it contains
// it anywhere, without regard to case; the words of a table are tried in
// table order and the first contained one wins.
#pragma once
#include <cstddef>
#include <optional>
#include <string>

template <class Value>
struct OptionWord {
    const char* word;
    Value value;
};

// ASCII case folding only: option words are ASCII, and the bytes of other
// characters must compare as they are.
inline std::string jovLower(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

inline bool jovContains(const std::string& loweredText, const char* word) {
    return loweredText.find(jovLower(word)) != std::string::npos;
}

inline bool jovContains(const char* text, const char* word) { return jovContains(jovLower(text), word); }

template <class Value, std::size_t N>
std::optional<Value> jovFindOption(const char* text, const OptionWord<Value> (&table)[N]) {
    const std::string lowered = jovLower(text);
    for (const auto& entry : table) {
        if (jovContains(lowered, entry.word)) return entry.value;
    }
    return std::nullopt;
}
