#include "ui/trans_lang.h"

#include "common/enciphered_text.h"
#include "common/error.h"
#include "common/string_util.h"
#include "common/text.h"

namespace installer {
namespace {

constexpr char16_t kLineBreakMark[] = u"#$";
constexpr char16_t kVersionMark[] = u"[Version]";

std::u16string ExpandLineBreaks(const std::u16string& text) {
  return StrReplaceAll(text, kLineBreakMark, u"\r\n", true);
}

bool StartsWith(const std::u16string& text, const std::u16string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The pieces before each '|'; what follows the last one is not a piece.
std::vector<std::u16string> BarTerminatedPieces(const std::u16string& value) {
  std::vector<std::u16string> pieces;
  size_t start = 0;
  for (size_t bar = value.find(u'|'); bar != std::u16string::npos; bar = value.find(u'|', start)) {
    pieces.push_back(value.substr(start, bar - start));
    start = bar + 1;
  }
  return pieces;
}

// Blanks, an optional sign and decimal digits, as the toolkit's integer
// conversion reads them; anything else is a conversion error that reaches the
// code that built the form.
int ToOffset(const std::u16string& value) {
  size_t i = value.find_first_not_of(u' ');
  if (i == std::u16string::npos)
    i = value.size();
  bool negative = false;
  if (i < value.size() && (value[i] == u'-' || value[i] == u'+'))
    negative = value[i++] == u'-';
  long long magnitude = 0;
  const size_t first_digit = i;
  for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i) {
    magnitude = magnitude * 10 + (value[i] - u'0');
    if (magnitude > 0x80000000LL)
      break;
  }
  const long long result = negative ? -magnitude : magnitude;
  if (i == first_digit || i != value.size() || result > 0x7FFFFFFF || result < -0x80000000LL) {
    RaiseError(u"'" + value + u"' is not a valid integer value");
  }
  return static_cast<int>(result);
}

}  // namespace

std::vector<std::u16string> SplitTextLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == u'\r' && start < text.size() && text[start] == u'\n')
      ++start;
  }
  return lines;
}

TTransLang::TTransLang(const std::u16string& soft_ver,
                       TLanguage lang,
                       const Options& options,
                       const LangTextReader& reader)
    : TTransLang(TSoftInfo{u"", soft_ver, 0, lang}, options, reader) {}

TTransLang::TTransLang(const TSoftInfo& soft_info,
                       const Options& options,
                       const LangTextReader& reader)
    : soft_ver_(soft_info.softVer),
      lang_(soft_info.lang),
      lang_name_(LangCode(soft_info.lang)),
      text_key_(options.text_key) {
  LoadLangText(reader, options.encrypted_form_text);
  if (options.tran_msg) {
    LoadMessages();
    // Runs the base hook only: a derived engine calls its own after construction.
    MessagesLoaded();
  }
}

bool TTransLang::LoadLangText(const LangTextReader& reader, bool encrypted) {
  std::optional<std::string> bytes = reader ? reader(lang_name_) : std::nullopt;
  if (!bytes)
    return false;
  std::string_view utf8 = *bytes;
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF")
    utf8.remove_prefix(3);
  // Read as a list of lines and joined again, so every line ends in CR LF.
  std::u16string text;
  for (const std::u16string& line : SplitTextLines(Utf8ToUtf16(utf8)))
    text += line + u"\r\n";
  text = TrimControl(text);
  if (encrypted) {
    text = DecryptHexStr(text, text_key_);
    // The cipher's zero padding is no part of the text.
    text = text.substr(0, text.find(u'\0'));
  }
  all_lines_ = SplitTextLines(text);
  return true;
}

bool TTransLang::GetSection(const std::vector<std::u16string>& all,
                            const std::u16string& name,
                            std::vector<std::u16string>& section) {
  const std::u16string header = u"[" + name + u"]";
  size_t i = 0;
  while (i < all.size() && all[i] != header)
    ++i;
  if (i == all.size())
    return false;
  for (++i; i < all.size() && all[i] != u"[End]"; ++i)
    section.push_back(all[i]);
  return true;
}

void TTransLang::TransFormLang(FormModel& form, bool change_font) {
  if (change_font)
    form.SetFormFont(LangFontName(lang_), LangFontSize(lang_));
  std::vector<std::u16string> lines;
  GetSection(all_lines_, form.Name(), lines);
  ApplySection(form, lines);
}

TTransLang::ParsedLine TTransLang::ParseLine(const std::u16string& line) const {
  ParsedLine parsed;
  const size_t eq = line.find(u'=');
  const int p = eq == std::u16string::npos ? 0 : int(eq) + 1;  // 1-based, 0 = none
  parsed.value = ExpandLineBreaks(line.substr(p));
  const size_t marker = parsed.value.find(kVersionMark);
  if (marker != std::u16string::npos) {
    parsed.value = parsed.value.substr(0, marker) + u" " + soft_ver_;
  }
  if (p - 5 > 0)
    parsed.component = line.substr(0, p - 5);
  const std::u16string code = p >= 5 ? line.substr(p - 5, 4) : std::u16string();
  if (code == u"Text") {
    parsed.property = StartsWith(parsed.component, u"edt") ? u"Text" : u"Caption";
  } else if (code == u"Widt") {
    parsed.property = u"Width";
  } else if (code == u"Prog") {
    parsed.property = u"ProgressText";
  } else if (code == u"URLL") {
    parsed.property = u"URL";
  } else {
    parsed.property = code;
  }
  return parsed;
}

void TTransLang::ApplySection(FormModel& form, const std::vector<std::u16string>& lines) const {
  for (const std::u16string& line : lines) {
    const ParsedLine parsed = ParseLine(line);
    if (AsciiUpperCase(parsed.component.substr(0, 3)) == u"FRM") {
      form.SetCaption(parsed.value);
      continue;
    }
    Component* component = form.FindComponent(parsed.component);
    if (!component)
      continue;
    const std::u16string& cls = component->ClassName();
    const std::u16string& property = parsed.property;
    if (property == u"Colu" && (cls == u"TListView" || cls == u"TRzListView")) {
      const auto pieces = BarTerminatedPieces(parsed.value);
      for (size_t k = 0; k < pieces.size(); ++k)
        component->SetColumnCaption(int(k), pieces[k]);
    }
    if (property == u"SBar") {
      const auto pieces = BarTerminatedPieces(parsed.value);
      for (size_t k = 0; k < pieces.size(); ++k)
        component->SetPanelText(int(k), pieces[k]);
    }
    if (property == u"Comb" && (cls == u"TComboBox" || cls == u"TRzComboBox")) {
      component->ClearItems();
      for (const auto& item : BarTerminatedPieces(parsed.value))
        component->AddItem(item);
    }
    if (property == u"Width" || property == u"Left") {
      if (std::optional<int> current = component->GetIntProperty(property)) {
        component->SetIntProperty(property, *current + ToOffset(parsed.value));
      }
    }
    if (property != u"Colu" && property != u"SBar" && property != u"Comb" && property != u"Width" &&
        property != u"Left") {
      component->SetStringProperty(property, parsed.value);
    }
    if (component->HasFont())
      component->SetFontName(form.FormFontName());
  }
}

void TTransLang::LoadMessages() {
  std::vector<std::u16string> lines;
  GetSection(all_lines_, u"TranMsg", lines);
  for (const std::u16string& raw : lines) {
    const std::u16string line = ExpandLineBreaks(raw);
    const size_t eq = line.find(u'=');
    if (eq == std::u16string::npos)
      continue;
    std::u16string key = line.substr(0, eq);
    if (!messages_.emplace(key, line.substr(eq + 1)).second) {
      RaiseError(u"Duplicates not allowed: " + key);
    }
  }
}

}  // namespace installer
