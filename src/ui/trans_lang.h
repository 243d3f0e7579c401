// Translation of a form from a language text: per form a section of lines
// "<component><four-letter property code>=<value>", plus a table of messages.
#ifndef UI_TRANS_LANG_H_
#define UI_TRANS_LANG_H_

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ui/component.h"
#include "ui/language.h"

namespace installer {

// Reads the raw bytes of the language text with the given code; nullopt when
// there is none.
using LangTextReader = std::function<std::optional<std::string>(const std::u16string& code)>;

struct TSoftInfo {
  std::u16string softEnName;
  std::u16string softVer;
  int BuiltDate = 0;
  TLanguage lang = TLanguage::Lang_EN;
};

// The key enciphered language texts are read with unless a build sets another.
inline const char16_t kDefaultLangTextKey[] = u"905218";

class TTransLang {
 public:
  struct Options {
    bool tran_msg = false;             // load the message table at creation
    bool encrypted_form_text = false;  // the language text is enciphered hex
    std::u16string text_key = kDefaultLangTextKey;
  };

  // Reads the language text at once. Throws installer::Exception when the
  // message table holds a key twice.
  TTransLang(const std::u16string& soft_ver,
             TLanguage lang,
             const Options& options,
             const LangTextReader& reader);
  TTransLang(const TSoftInfo& soft_info, const Options& options, const LangTextReader& reader);
  virtual ~TTransLang() = default;

  struct ParsedLine {
    std::u16string component;
    std::u16string property;
    std::u16string value;
  };

  // Sets the form's font (when asked) and applies the form's section. Throws
  // installer::Exception when a width or left offset is not an integer.
  void TransFormLang(FormModel& form, bool change_font);
  ParsedLine ParseLine(const std::u16string& line) const;
  void ApplySection(FormModel& form, const std::vector<std::u16string>& lines) const;
  void LoadMessages();

  // The lines after "[name]" up to "[End]" or the end; false when no line opens it.
  static bool GetSection(const std::vector<std::u16string>& all,
                         const std::u16string& name,
                         std::vector<std::u16string>& section);

  const std::vector<std::u16string>& AllLines() const { return all_lines_; }
  const std::map<std::u16string, std::u16string>& Messages() const { return messages_; }
  const std::u16string& LangName() const { return lang_name_; }

 protected:
  // Hook after the message table is loaded.
  virtual void MessagesLoaded() {}

 private:
  bool LoadLangText(const LangTextReader& reader, bool encrypted);

  std::u16string soft_ver_;
  TLanguage lang_;
  std::u16string lang_name_;
  std::u16string text_key_;
  std::map<std::u16string, std::u16string> messages_;
  std::vector<std::u16string> all_lines_;
};

// Splits at CR LF, CR or LF; a line break at the very end opens no empty line.
std::vector<std::u16string> SplitTextLines(const std::u16string& text);

}  // namespace installer

#endif  // UI_TRANS_LANG_H_
