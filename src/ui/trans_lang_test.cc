#include "ui/trans_lang.h"

#include <gtest/gtest.h>

#include <map>

#include "common/enciphered_text.h"
#include "common/error.h"
#include "common/text.h"

namespace installer {
namespace {

// A component with the published properties a design gives it.
class FakeControl : public Component {
 public:
  FakeControl(std::u16string class_name,
              std::u16string name,
              std::vector<std::u16string> props,
              bool has_font = true)
      : Component(std::move(class_name)), has_font_(has_font) {
    SetName(std::move(name));
    for (auto& p : props)
      strings[p] = u"design";
  }
  bool SetStringProperty(const std::u16string& p, const std::u16string& v) override {
    auto it = strings.find(p);
    if (it == strings.end())
      return false;
    it->second = v;
    return true;
  }
  std::optional<int> GetIntProperty(const std::u16string& p) const override {
    if (p == u"Left")
      return left;
    if (p == u"Width")
      return width;
    return std::nullopt;
  }
  bool SetIntProperty(const std::u16string& p, int v) override {
    (p == u"Left" ? left : width) = v;
    return true;
  }
  bool HasFont() const override { return has_font_; }
  void SetFontName(const std::u16string& n) override { font = n; }
  void SetColumnCaption(int i, const std::u16string& c) override { columns[i] = c; }
  void ClearItems() override { items.clear(); }
  void AddItem(const std::u16string& i) override { items.push_back(i); }
  void SetPanelText(int i, const std::u16string& t) override { panels[i] = t; }

  std::map<std::u16string, std::u16string> strings;
  int left = 100;
  int width = 50;
  std::u16string font = u"design font";
  std::map<int, std::u16string> columns;
  std::vector<std::u16string> items{u"old"};
  std::map<int, std::u16string> panels;

 private:
  bool has_font_;
};

class FakeForm : public FormModel {
 public:
  FakeForm() : FormModel(u"TFrmMsgBox") { SetName(u"FrmMsgBox"); }
  FakeControl* Add(std::u16string cls, std::u16string name, std::vector<std::u16string> props) {
    return Own(std::make_unique<FakeControl>(std::move(cls), std::move(name), std::move(props)));
  }
  void SetCaption(const std::u16string& c) override { caption = c; }
  std::u16string FormFontName() const override { return font_name; }
  void SetFormFont(const std::u16string& n, int s) override {
    font_name = n;
    font_size = s;
  }
  std::u16string caption = u"design caption";
  std::u16string font_name = u"MS Sans Serif";
  int font_size = 8;
};

LangTextReader ReaderOf(std::string code, std::string text) {
  return [code, text](const std::u16string& wanted) -> std::optional<std::string> {
    if (wanted != Utf8ToUtf16(code))
      return std::nullopt;
    return text;
  };
}

TTransLang MakeEngine(const std::string& text,
                      std::u16string version = u"",
                      TLanguage lang = TLanguage::Lang_EN) {
  return TTransLang(version, lang, TTransLang::Options{}, ReaderOf("EN", text));
}

TEST(TransLangParseTest, SplitsNameCodeAndValue) {
  struct Case {
    const char16_t* line;
    const char16_t* version;
    const char16_t* component;
    const char16_t* property;
    const char16_t* value;
  };
  const Case cases[] = {
      {u"lblMsgText=First#$Second", u"", u"lblMsg", u"Caption", u"First\r\nSecond"},
      {u"edtPathText=C:\\Temp", u"", u"edtPath", u"Text", u"C:\\Temp"},
      {u"EdtPathText=x", u"", u"EdtPath", u"Caption", u"x"},
      {u"btnOKWidt=20", u"", u"btnOK", u"Width", u"20"},
      {u"btnOKLeft=-10", u"", u"btnOK", u"Left", u"-10"},
      {u"pbMainProg=50%", u"", u"pbMain", u"ProgressText", u"50%"},
      {u"lblSiteURLL=http://a", u"", u"lblSite", u"URL", u"http://a"},
      {u"btnYesHint=tip=2", u"", u"btnYes", u"Hint", u"tip=2"},
      {u"lvColu=Name|Size|", u"", u"lv", u"Colu", u"Name|Size|"},
      {u"lblVerText=Version [Version] (build)", u"2.0", u"lblVer", u"Caption", u"Version  2.0"},
      {u"lblVerText=Version [Version] (build)", u"", u"lblVer", u"Caption", u"Version  "},
      {u"lblVerText=[Version]#$[Version]", u"1", u"lblVer", u"Caption", u" 1"},
      {u"no equals sign", u"", u"", u"", u"no equals sign"},
      {u"Text=x", u"", u"", u"Caption", u"x"},
      {u"abc=x", u"", u"", u"", u"x"},
      {u"", u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.line));
    const TTransLang engine = MakeEngine("", c.version);
    const auto parsed = engine.ParseLine(c.line);
    EXPECT_EQ(parsed.component, c.component);
    EXPECT_EQ(parsed.property, c.property);
    EXPECT_EQ(parsed.value, c.value);
  }
}

TEST(TransLangSectionTest, FindsExactHeadersUpToEnd) {
  const std::vector<std::u16string> all = {u"[frmmsgbox]", u"a=1", u"[FrmMsgBox] ", u"b=2",
                                           u"[FrmMsgBox]", u"c=3", u"[end]",        u"d=4",
                                           u"[End]",       u"e=5", u"[FrmMsgBox]",  u"f=6"};
  std::vector<std::u16string> section;
  ASSERT_TRUE(TTransLang::GetSection(all, u"FrmMsgBox", section));
  EXPECT_EQ(section, (std::vector<std::u16string>{u"c=3", u"[end]", u"d=4"}));

  std::vector<std::u16string> to_the_end;
  ASSERT_TRUE(TTransLang::GetSection({u"[X]", u"a", u"b"}, u"X", to_the_end));
  EXPECT_EQ(to_the_end, (std::vector<std::u16string>{u"a", u"b"}));

  std::vector<std::u16string> none;
  EXPECT_FALSE(TTransLang::GetSection(all, u"FrmOther", none));
  EXPECT_TRUE(none.empty());
}

TEST(TransLangApplyTest, SetsPropertiesOffsetsAndFonts) {
  FakeForm form;
  FakeControl* lbl = form.Add(u"TLabel", u"lblMsg", {u"Caption", u"Hint"});
  FakeControl* edt = form.Add(u"TEdit", u"edtPath", {u"Text", u"Hint"});
  FakeControl* btn = form.Add(u"TTextImageButton", u"btnOK", {u"Caption"});
  FakeControl* lv = form.Add(u"TListView", u"lv", {});
  FakeControl* lv2 = form.Add(u"TListView", u"lvTwo", {});
  FakeControl* fake_lv = form.Add(u"TMyListView", u"lvOther", {});
  FakeControl* combo = form.Add(u"TComboBox", u"cbLang", {u"Text"});
  FakeControl* sbar = form.Add(u"TStatusBar", u"sbMain", {});
  FakeControl* untouched = form.Add(u"TLabel", u"lblOther", {u"Caption"});
  FakeControl* noop = form.Add(u"TLabel", u"lblNoop", {u"Caption"});

  const std::string text =
      "\xEF\xBB\xBF  \r\n[FrmMsgBox]\r\n"
      "FrmMsgBoxText=Hello\n"
      "LBLMSGText=First#$Second\r"
      "lblMsgHint=tip\n"
      "edtPathText=C:\\Temp\n"
      "btnOKWidt=20\n"
      "btnOKLeft=-10\n"
      "lvColu=Name|Size\n"
      "lvTwoColu=Name|Size|\n"
      "lvOtherColu=Name|Size|\n"
      "cbLangComb=One|Two|Three\n"
      "sbMainSBar=Ready|\n"
      "lblNoopZzzz=nothing\n"
      "unknownText=x\n"
      "\n"
      "garbage line\n"
      "[End]\n"
      "lblOtherText=after the end\n";
  TTransLang engine = MakeEngine(text);
  engine.TransFormLang(form, true);

  EXPECT_EQ(form.font_name, u"Tahoma");
  EXPECT_EQ(form.font_size, 9);
  EXPECT_EQ(form.caption, u"Hello");
  EXPECT_EQ(lbl->strings[u"Caption"], u"First\r\nSecond");
  EXPECT_EQ(lbl->strings[u"Hint"], u"tip");
  EXPECT_EQ(edt->strings[u"Text"], u"C:\\Temp");
  EXPECT_EQ(edt->strings[u"Hint"], u"design");
  EXPECT_EQ(btn->width, 70);
  EXPECT_EQ(btn->left, 90);
  EXPECT_EQ(btn->strings[u"Caption"], u"design");
  EXPECT_EQ(lv->columns, (std::map<int, std::u16string>{{0, u"Name"}}));
  EXPECT_EQ(lv2->columns, (std::map<int, std::u16string>{{0, u"Name"}, {1, u"Size"}}));
  EXPECT_TRUE(fake_lv->columns.empty());
  EXPECT_EQ(combo->items, (std::vector<std::u16string>{u"One", u"Two"}));
  EXPECT_EQ(sbar->panels, (std::map<int, std::u16string>{{0, u"Ready"}}));
  EXPECT_EQ(untouched->strings[u"Caption"], u"design");
  EXPECT_EQ(untouched->font, u"design font");
  // Every named component gets the form's font name, even with nothing else.
  for (FakeControl* c : {lbl, edt, btn, lv, combo, sbar, noop})
    EXPECT_EQ(c->font, u"Tahoma");
  EXPECT_EQ(noop->strings[u"Caption"], u"design");
}

TEST(TransLangApplyTest, WithoutALanguageTextOnlyTheFontChanges) {
  FakeForm form;
  FakeControl* lbl = form.Add(u"TLabel", u"lblMsg", {u"Caption"});
  TTransLang engine(u"", TLanguage::Lang_KO, TTransLang::Options{},
                    ReaderOf("EN", "[FrmMsgBox]\nlblMsgText=x"));
  engine.TransFormLang(form, true);
  EXPECT_EQ(form.font_name, u"Tahoma");
  EXPECT_EQ(form.font_size, 8);
  EXPECT_EQ(lbl->strings[u"Caption"], u"design");
  EXPECT_EQ(lbl->font, u"design font");

  FakeForm unchanged;
  TTransLang no_font = MakeEngine("");
  no_font.TransFormLang(unchanged, false);
  EXPECT_EQ(unchanged.font_name, u"MS Sans Serif");
}

TEST(TransLangApplyTest, NonIntegerOffsetEndsTheTranslation) {
  for (const char* bad : {"abc", "", "1.5", "12x", "99999999999"}) {
    SCOPED_TRACE(bad);
    FakeForm form;
    FakeControl* btn = form.Add(u"TTextImageButton", u"btnOK", {u"Caption"});
    TTransLang engine =
        MakeEngine(std::string("[FrmMsgBox]\nbtnOKWidt=") + bad + "\nbtnOKText=later\n");
    EXPECT_THROW(engine.TransFormLang(form, true), Exception);
    EXPECT_EQ(btn->width, 50);
    EXPECT_EQ(btn->strings[u"Caption"], u"design");
  }
  FakeForm form;
  FakeControl* btn = form.Add(u"TTextImageButton", u"btnOK", {});
  MakeEngine("[FrmMsgBox]\nbtnOKWidt= +5\nbtnOKLeft=-0\n").TransFormLang(form, false);
  EXPECT_EQ(btn->width, 55);
  EXPECT_EQ(btn->left, 100);
}

TEST(TransLangMessagesTest, LoadsTheMessageTable) {
  TTransLang::Options options;
  options.tran_msg = true;
  TTransLang engine(
      u"", TLanguage::Lang_EN, options,
      ReaderOf("EN", "[TranMsg]\nmsg1=Line one#$line two\nnot a pair\nk=a=b\n[End]\nx=y"));
  EXPECT_EQ(engine.Messages(), (std::map<std::u16string, std::u16string>{
                                   {u"msg1", u"Line one\r\nline two"}, {u"k", u"a=b"}}));
  EXPECT_THROW(
      TTransLang(u"", TLanguage::Lang_EN, options, ReaderOf("EN", "[TranMsg]\nk=1\nk=2\n")),
      Exception);
}

TEST(TransLangTextTest, ReadsEncipheredTextWithTheConfiguredKey) {
  const std::u16string hex = EncipherHexStr(u"[FrmMsgBox]\r\nlblMsgText=deciphered", u"905218");
  TTransLang::Options options;
  options.encrypted_form_text = true;
  FakeForm form;
  FakeControl* lbl = form.Add(u"TLabel", u"lblMsg", {u"Caption"});
  TTransLang(u"", TLanguage::Lang_EN, options, ReaderOf("EN", "\r\n " + Utf16ToUtf8(hex) + "\n"))
      .TransFormLang(form, false);
  EXPECT_EQ(lbl->strings[u"Caption"], u"deciphered");

  options.text_key = u"other";
  FakeForm wrong_key;
  FakeControl* lbl2 = wrong_key.Add(u"TLabel", u"lblMsg", {u"Caption"});
  TTransLang(u"", TLanguage::Lang_EN, options, ReaderOf("EN", Utf16ToUtf8(hex)))
      .TransFormLang(wrong_key, false);
  EXPECT_EQ(lbl2->strings[u"Caption"], u"design");
}

TEST(SplitTextLinesTest, BreaksAtEveryLineEnd) {
  EXPECT_EQ(SplitTextLines(u"a\r\nb\rc\nd"), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
  EXPECT_EQ(SplitTextLines(u"a\r\n\r\nb\n"), (std::vector<std::u16string>{u"a", u"", u"b"}));
  EXPECT_TRUE(SplitTextLines(u"").empty());
}

TEST(LanguageTableTest, CodesAndFonts) {
  EXPECT_EQ(LangCode(TLanguage::Lang_EN), u"EN");
  EXPECT_EQ(LangCode(TLanguage::Lang_HK), u"HK");
  EXPECT_EQ(LangFontName(TLanguage::Lang_JA), u"MS Mincho");
  EXPECT_EQ(LangFontName(TLanguage::Lang_RU), u"Arial Narrow");
  EXPECT_EQ(LangFontSize(TLanguage::Lang_KO), 8);
  EXPECT_EQ(LangFontName(TLanguage::Lang_KO), u"Tahoma");
  EXPECT_EQ(LangFontSize(TLanguage::Lang_CH), 9);
}

}  // namespace
}  // namespace installer
