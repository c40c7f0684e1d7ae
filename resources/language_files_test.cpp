// The built language files side by side: each translation holds exactly the
// English file's strings and menu bars, its menu bars deliver the same
// commands in the same places, its texts stay within the room their places
// have, and the device's fonts can draw every character of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "font_engine.h"
#include "resources/container.h"
#include "resources/payloads.h"
#include "string_ids.h"

namespace {

namespace res = platform::resources;

const char* const kTranslations[] = {"0405", "0407", "040a", "040c", "0410", "0419", "0804"};

struct LanguageFile {
    std::vector<std::uint8_t> bytes;
    std::optional<res::ContainerView> view;
};

LanguageFile Read(const std::string& language) {
    LanguageFile file;
    std::ifstream in(std::filesystem::path(HW_BIN_DIR) / ("Hushwarden.exe." + language + ".mui"),
                     std::ios::binary);
    file.bytes.assign(std::istreambuf_iterator<char>(in), {});
    file.view = res::ContainerView::Open(file.bytes);
    return file;
}

using Key = std::pair<std::uint16_t, std::uint16_t>;  // resource type, id

std::set<Key> Keys(const res::ContainerView& view) {
    std::set<Key> keys;
    for (std::size_t i = 0; i < view.Count(); ++i) keys.insert({view.At(i).type, view.At(i).id});
    return keys;
}

std::string Describe(const std::set<Key>& keys) {
    std::ostringstream out;
    for (const Key& k : keys)
        out << " " << (k.first == res::kTypeString ? "string " : "bar ") << k.second;
    return out.str();
}

std::u16string StringOf(const res::ContainerView& view, std::uint16_t id) {
    auto entry = view.Find(res::kTypeString, id);
    if (!entry) return {};
    auto text = res::DecodeString(entry->bytes);
    return text ? std::u16string(*text) : std::u16string();
}

// Every text of a file: its strings and the labels of its menu bars.
std::map<std::string, std::u16string> Texts(const res::ContainerView& view) {
    std::map<std::string, std::u16string> texts;
    for (std::size_t i = 0; i < view.Count(); ++i) {
        res::ContainerEntry e = view.At(i);
        std::string where = std::to_string(e.id);
        if (e.type == res::kTypeString) {
            if (auto text = res::DecodeString(e.bytes)) texts["string " + where] = *text;
        } else if (e.type == res::kTypeMenuBar) {
            auto bar = res::DecodeMenuBar(e.bytes);
            if (!bar) continue;
            const std::pair<const char*, const res::SoftKey*> keys[] = {{" left", &bar->left},
                                                                        {" right", &bar->right}};
            for (auto [side, key] : keys) {
                if (key->kind == res::SoftKey::Kind::None) continue;
                texts["bar " + where + side] = key->label;
                for (std::size_t j = 0; j < key->items.size(); ++j)
                    if (!key->items[j].separator)
                        texts["bar " + where + side + " item " + std::to_string(j)] =
                            key->items[j].label;
            }
        }
    }
    return texts;
}

std::u32string CodePoints(const std::u16string& text) {
    return platform::gdi::ToCodePoints(text);
}

class Translation : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        english_ = Read("0409");
        file_ = Read(GetParam());
        ASSERT_TRUE(english_.view.has_value()) << "the English file is not a valid container";
        ASSERT_TRUE(file_.view.has_value()) << GetParam() << " is missing or not a container";
    }
    LanguageFile english_, file_;
};

TEST_P(Translation, HasEveryIdOfTheEnglishFileAndNoOther) {
    std::set<Key> english = Keys(*english_.view), ours = Keys(*file_.view);
    std::set<Key> missing, extra;
    for (const Key& k : english)
        if (!ours.count(k)) missing.insert(k);
    for (const Key& k : ours)
        if (!english.count(k)) extra.insert(k);
    EXPECT_TRUE(missing.empty()) << "missing:" << Describe(missing);
    EXPECT_TRUE(extra.empty()) << "not in the English file:" << Describe(extra);
}

// Same soft keys, same kinds, same command ids and separators in the same
// order; only the labels differ, and none is empty.
TEST_P(Translation, MenuBarsDeliverTheEnglishCommands) {
    for (std::size_t i = 0; i < english_.view->Count(); ++i) {
        res::ContainerEntry e = english_.view->At(i);
        if (e.type != res::kTypeMenuBar) continue;
        SCOPED_TRACE("menu bar " + std::to_string(e.id));
        auto theirs = res::DecodeMenuBar(e.bytes);
        auto found = file_.view->Find(res::kTypeMenuBar, e.id);
        ASSERT_TRUE(found.has_value());
        auto ours = res::DecodeMenuBar(found->bytes);
        ASSERT_TRUE(theirs && ours);
        const std::pair<const res::SoftKey*, const res::SoftKey*> keys[] = {
            {&theirs->left, &ours->left}, {&theirs->right, &ours->right}};
        for (auto [a, b] : keys) {
            EXPECT_EQ(a->kind, b->kind);
            EXPECT_EQ(a->command, b->command);
            EXPECT_EQ(a->label.empty(), b->label.empty());
            ASSERT_EQ(a->items.size(), b->items.size());
            for (std::size_t j = 0; j < a->items.size(); ++j) {
                EXPECT_EQ(a->items[j].separator, b->items[j].separator) << "item " << j;
                EXPECT_EQ(a->items[j].command, b->items[j].command) << "item " << j;
                EXPECT_EQ(a->items[j].separator, b->items[j].label.empty()) << "item " << j;
            }
        }
    }
}

// Every string but the slot prefix has a text, within the 260 characters the program loads, and
// the texts with a place of fixed width keep to it.
TEST_P(Translation, TextsFitTheirPlaces) {
    const struct {
        std::uint16_t id;
        std::size_t longest;
    } limits[] = {
        {IDS_COLUMN_START, 9}, {IDS_COLUMN_END, 9}, {IDS_COLUMN_DATE, 9}, {IDS_ALARM_TEXT, 14}};
    for (auto [where, text] : Texts(*file_.view)) {
        // The slot list's entries are this prefix and the number; a language
        // whose word for it does not fit the label shows the number alone.
        if (where == "string " + std::to_string(IDS_SLOT_PREFIX)) continue;
        EXPECT_FALSE(text.empty()) << where;
        EXPECT_LT(CodePoints(text).size(), 260u) << where;
    }
    for (auto l : limits)
        EXPECT_LE(CodePoints(StringOf(*file_.view, l.id)).size(), l.longest) << l.id;
}

// A file that is the English one under another name would pass the checks
// above: most of the texts must be the language's own (names such as
// Bluetooth, and words such as "Options" or "Menu" in French, stay as they are).
TEST_P(Translation, IsWrittenInItsLanguage) {
    auto english = Texts(*english_.view), ours = Texts(*file_.view);
    std::string same;
    int count = 0;
    for (auto& [where, text] : ours) {
        if (english[where] != text) continue;
        ++count;
        same += " [" + where + "]";
    }
    EXPECT_LT(count * 4, int(ours.size()))
        << count << " of " << ours.size() << " texts are the English ones:" << same;
}

// The device draws text with DejaVu and takes what it lacks from its CJK
// font; a character neither has would show as an empty box.
TEST_P(Translation, TheDevicesFontsDrawEveryCharacter) {
    auto font = platform::gdi::FontInstance::Get(platform::gdi::FontKey{false, 12, 0});
    ASSERT_NE(font, nullptr) << "the device's font files cannot be read";
    for (auto& [where, text] : Texts(*file_.view))
        for (char32_t c : CodePoints(text)) {
            if (c < 0x20) continue;
            EXPECT_TRUE(font->Covers(c)) << where << ": U+" << std::hex << unsigned(c);
        }
}

INSTANTIATE_TEST_SUITE_P(Languages, Translation, ::testing::ValuesIn(kTranslations),
                         [](const auto& info) { return std::string(info.param); });

// The check above finds a character the fonts cannot draw.
TEST(DeviceFonts, KnowWhatTheyCannotDraw) {
    auto font = platform::gdi::FontInstance::Get(platform::gdi::FontKey{false, 12, 0});
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->Covers(U'Ж'));
    EXPECT_TRUE(font->Covers(U'务'));
    EXPECT_FALSE(font->Covers(U'\U0001F47E'));  // no emoji in either font
    EXPECT_FALSE(font->Covers(U'\uE000'));      // a private-use code point
}

}  // namespace
