#include "app/config_file.h"

#include <string>
#include <vector>

#include "common/text.h"
#include "gtest/gtest.h"

namespace installer {
namespace {

struct SavedSource {
  std::u16string soft_id, source, keyword_id;
  bool operator==(const SavedSource& o) const {
    return soft_id == o.soft_id && source == o.source && keyword_id == o.keyword_id;
  }
};

class FakeEnvironment : public ConfigEnvironment {
 public:
  std::u16string ExeFileName() override { return exe_name; }
  std::u16string AppDataDir() override {
    ++folder_queries;
    return u"C:\\Users\\u\\AppData\\Roaming";
  }
  std::u16string LocalAppDataDir() override {
    ++folder_queries;
    return u"C:\\Users\\u\\AppData\\Local";
  }
  void SaveSource(const std::u16string& soft_id,
                  const std::u16string& source,
                  const std::u16string& keyword_id) override {
    saved.push_back({soft_id, source, keyword_id});
  }
  std::u16string ReadSource(const std::u16string& soft_id) override {
    read_ids.push_back(soft_id);
    return stored_source;
  }

  std::u16string exe_name = u"setup.exe";
  std::u16string stored_source;
  std::vector<SavedSource> saved;
  std::vector<std::u16string> read_ids;
  int folder_queries = 0;
};

// A configuration with the product identifier and one more member.
std::u16string With(const std::string& member_json) {
  return Utf8ToUtf16("{\"SoftId\":\"soft\"," + member_json + "}");
}

TEST(ConfigFileTest, TextMembersTakeStringsAsTextAndOtherValuesAsJson) {
  struct Case {
    const char* json;  // null: member missing
    const char16_t* text;
  } cases[] = {
      {"\"plain\"", u"plain"},
      {"\"\\u4e2d\\u6587 \\\"q\\\"\"", u"\u4e2d\u6587 \"q\""},
      {"\"\"", u""},
      {"true", u"true"},
      {"false", u"false"},
      {"null", u"null"},
      {"42", u"42"},
      {"-7", u"-7"},
      {"1.5", u"1.5"},
      {"[1,\"a\"]", u"[1,\"a\"]"},
      {"{\"k\":true}", u"{\"k\":true}"},
      {nullptr, u""},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    const std::u16string data =
        c.json ? With(std::string("\"Title\":") + c.json) : With("\"Other\":1");
    const TConfigFile config(data, /*bInstallMode=*/true, env);
    EXPECT_EQ(config.Title, c.text) << (c.json ? c.json : "(missing)");
  }
}

TEST(ConfigFileTest, BooleanMembersFollowTheTable) {
  struct Case {
    const char* json;  // null: member missing
    bool value;
  } cases[] = {
      {"true", true},      {"false", false}, {"null", false}, {nullptr, false}, {"0", false},
      {"1", true},         {"-3", true},     {"0.0", false},  {"0.25", true},   {"\"\"", false},
      {"\"false\"", true}, {"\"0\"", true},  {"{}", true},    {"[]", true},     {"[false]", true},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    const std::u16string data =
        c.json ? With(std::string("\"RunAtStartup\":") + c.json) : With("\"Other\":1");
    const TConfigFile config(data, true, env);
    EXPECT_EQ(config.RunAtStartup, c.value) << (c.json ? c.json : "(missing)");
  }
}

TEST(ConfigFileTest, EveryMemberLandsInItsField) {
  FakeEnvironment env;
  const TConfigFile config(Utf8ToUtf16(R"({
        "SoftId": "id", "Title": "title", "Version": "1.2.3", "FromSource": "src",
        "BigTitle": "big", "Description": "desc", "MainProg": "bin\\main.exe",
        "MainProgPath": "\\", "ShortcutName": "short", "OpenWebsiteAfterInstall": "http://a",
        "OpenWebsiteAfterUninstall": "http://b", "ProgramDirName": "dir", "XPSupported": true,
        "RegDllName": "d1.dll", "RegDllName2": "d2.dll", "RegDllName3": "d3.dll",
        "ProductURL": "http://p", "RunAsAdmin": true, "RunAtStartup": true,
        "ServiceExeFileName": "svc.exe", "StartupByService": true, "ServiceName": "svcname",
        "ServiceDisplayName": "svc display", "AfterInstBat1": "a1.bat", "AfterInstBat2": "a2.bat",
        "DotNetCheck": true, "DotNetVerRequired": "4.0", "ConfigPathForUinstall": "cfgdir",
        "ConfigFileDeletedBeforeInstall": "old.cfg", "AssociatedExts": ".x|.y",
        "ProtocalRootKeyName": "proto", "Protocalname": "URL:proto", "AutoStartInstall": true,
        "ServerBaseURL": "https://stats.example:8443/api/", "PackagePassword": "pw",
        "Unknown": "ignored"
      })"),
                           true, env);
  EXPECT_FALSE(config.IsEmpty());
  EXPECT_TRUE(config.InstallMode());
  EXPECT_EQ(config.SoftId, u"id");
  EXPECT_EQ(config.Title, u"title");
  EXPECT_EQ(config.Version, u"1.2.3");
  EXPECT_EQ(config.FromSource, u"src");
  EXPECT_EQ(config.FromKeywordID, u"");
  EXPECT_EQ(config.BigTitle, u"big");
  EXPECT_EQ(config.Description, u"desc");
  EXPECT_EQ(config.MainProg, u"bin\\main.exe");
  EXPECT_EQ(config.MainProgPath, u"\\");
  EXPECT_EQ(config.ShortcutName, u"short");
  EXPECT_EQ(config.OpenWebsiteAfterInstall, u"http://a");
  EXPECT_EQ(config.OpenWebsiteAfterUninstall, u"http://b");
  EXPECT_EQ(config.ProgramDirName, u"dir");
  EXPECT_TRUE(config.XPSupported);
  EXPECT_EQ(config.RegDllName, u"d1.dll");
  EXPECT_EQ(config.RegDllName2, u"d2.dll");
  EXPECT_EQ(config.RegDllName3, u"d3.dll");
  EXPECT_EQ(config.ProductURL, u"http://p");
  EXPECT_TRUE(config.RunAsAdmin);
  EXPECT_TRUE(config.RunAtStartup);
  EXPECT_EQ(config.ServiceExeFileName, u"svc.exe");
  EXPECT_TRUE(config.StartupByService);
  EXPECT_EQ(config.ServiceName, u"svcname");
  EXPECT_EQ(config.ServiceDisplayName, u"svc display");
  EXPECT_EQ(config.AfterInstBat1, u"a1.bat");
  EXPECT_EQ(config.AfterInstBat2, u"a2.bat");
  EXPECT_TRUE(config.DotNetCheck);
  EXPECT_EQ(config.DotNetVerRequired, u"4.0");
  EXPECT_EQ(config.ConfigPathForUinstall, u"cfgdir");
  EXPECT_EQ(config.ConfigFileDeletedBeforeInstall, u"old.cfg");
  EXPECT_EQ(config.AssociatedExts, (std::vector<std::u16string>{u".x", u".y"}));
  EXPECT_EQ(config.ProtocalRootKeyName, u"proto");
  EXPECT_EQ(config.Protocalname, u"URL:proto");
  EXPECT_TRUE(config.AutoStartInstall);
  EXPECT_EQ(config.ServerBaseURL, u"https://stats.example:8443/api");
  EXPECT_EQ(config.PackagePassword, u"pw");
}

TEST(ConfigFileTest, MemberNamesAreCaseSensitive) {
  FakeEnvironment env;
  const TConfigFile config(Utf8ToUtf16(R"({"SoftId":"id","title":"x","RUNATSTARTUP":true})"), true,
                           env);
  EXPECT_EQ(config.Title, u"");
  EXPECT_FALSE(config.RunAtStartup);
}

TEST(ConfigFileTest, ConfiguredSourceIsKeptAndRecordedWithoutKeyword) {
  FakeEnvironment env;
  env.exe_name = u"tool-k4711_partnerA.exe";
  const TConfigFile config(With("\"FromSource\":\"shop\""), true, env);
  EXPECT_EQ(config.FromSource, u"shop");
  EXPECT_EQ(config.FromKeywordID, u"");
  EXPECT_TRUE(config.isValidSourceFound());
  EXPECT_EQ(env.saved, (std::vector<SavedSource>{{u"soft", u"shop", u""}}));
  EXPECT_TRUE(env.read_ids.empty());
}

TEST(ConfigFileTest, InstallModeTakesTheSourceFromTheFileNameAndRecordsIt) {
  struct Case {
    const char16_t* exe_name;
    const char16_t* source;
    const char16_t* keyword_id;
    bool found;
  } cases[] = {
      {u"tool-k4711_partnerA(2).exe", u"partnerA", u"4711", true},
      {u"tool.exe", u"none", u"", false},
      {u"tool_.exe", u"", u"", true},  // an empty source counts as found
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    env.exe_name = c.exe_name;
    const TConfigFile config(With("\"FromSource\":\"\""), true, env);
    EXPECT_EQ(config.FromSource, c.source);
    EXPECT_EQ(config.FromKeywordID, c.keyword_id);
    EXPECT_EQ(config.isValidSourceFound(), c.found);
    EXPECT_EQ(env.saved, (std::vector<SavedSource>{{u"soft", c.source, c.keyword_id}}));
  }
}

TEST(ConfigFileTest, UninstallModeReadsTheRecordedSourceOnly) {
  FakeEnvironment env;
  env.exe_name = u"tool-k1_fromname.exe";
  env.stored_source = u"recorded";
  const TConfigFile config(With("\"FromSource\":\"configured\""), false, env);
  EXPECT_FALSE(config.InstallMode());
  EXPECT_EQ(config.FromSource, u"recorded");
  EXPECT_EQ(config.FromKeywordID, u"");
  EXPECT_TRUE(env.saved.empty());
  EXPECT_EQ(env.read_ids, std::vector<std::u16string>{u"soft"});

  FakeEnvironment nothing_recorded;
  const TConfigFile missing(With("\"FromSource\":\"configured\""), false, nothing_recorded);
  EXPECT_EQ(missing.FromSource, u"");
  EXPECT_TRUE(missing.isValidSourceFound());
}

TEST(ConfigFileTest, PlaceholdersOfTheTwoDataFoldersAreExpanded) {
  struct Case {
    const char* json;
    const char16_t* expanded;
  } cases[] = {
      {"\"%APPDATA%\\\\abc\"", u"C:\\Users\\u\\AppData\\Roaming\\abc"},
      {"\"%LocalAppData%\\\\x\\\\%appdata%\"",
       u"C:\\Users\\u\\AppData\\Local\\x\\C:\\Users\\u\\AppData\\Roaming"},
      {"\"%appdata%%appdata%\"", u"C:\\Users\\u\\AppData\\RoamingC:\\Users\\u\\AppData\\Roaming"},
      {"\"%TEMP%\\\\x\"", u"%TEMP%\\x"},  // no other placeholder
      {"\"%appdata\"", u"%appdata"},
      {"\"\"", u""},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    const std::string json = c.json;
    const TConfigFile config(
        With("\"ConfigPathForUinstall\":" + json + ",\"ConfigFileDeletedBeforeInstall\":" + json),
        true, env);
    EXPECT_EQ(config.ConfigPathForUinstall, c.expanded) << json;
    EXPECT_EQ(config.ConfigFileDeletedBeforeInstall, c.expanded) << json;
  }
  FakeEnvironment env;
  const TConfigFile plain(With("\"ConfigPathForUinstall\":\"C:\\\\x\""), true, env);
  EXPECT_EQ(env.folder_queries, 0);
}

TEST(ConfigFileTest, AssociatedExtsAreSplitAtBarsWithoutStars) {
  struct Case {
    const char* json;  // null: member missing
    std::vector<std::u16string> exts;
  } cases[] = {
      {nullptr, {}},
      {"\"\"", {}},
      {"\".a|.b\"", {u".a", u".b"}},
      {"\"*.a|*.b\"", {u".a", u".b"}},
      {"\".a|\"", {u".a", u""}},
      {"\".pdf\"", {u".pdf"}},
      {"7", {u"7"}},
  };
  for (const Case& c : cases) {
    FakeEnvironment env;
    const std::u16string data =
        c.json ? With(std::string("\"AssociatedExts\":") + c.json) : With("\"Other\":1");
    const TConfigFile config(data, true, env);
    EXPECT_EQ(config.AssociatedExts, c.exts) << (c.json ? c.json : "(missing)");
  }
}

TEST(ConfigFileTest, UnusableTextsGiveAnEmptyConfigurationAndRecordNothing) {
  for (const char* text : {"", "   ", "not json", "[]", "[{\"SoftId\":\"x\"}]", "\"SoftId\"", "{}",
                           "{\"SoftId\":\"\"}", "{\"Title\":\"t\"}", "{\"SoftId\":\"x\",",
                           "{\"SoftId\":\"x\"} trailing"}) {
    FakeEnvironment env;
    env.exe_name = u"tool_partner.exe";
    const std::u16string data = Utf8ToUtf16(text);
    EXPECT_FALSE(TConfigFile::IsUsableConfigText(data)) << text;
    for (bool install : {true, false}) {
      const TConfigFile config(data, install, env);
      EXPECT_TRUE(config.IsEmpty()) << text;
      EXPECT_EQ(config.Title, u"") << text;
      EXPECT_EQ(config.FromSource, u"") << text;
      EXPECT_TRUE(config.AssociatedExts.empty()) << text;
    }
    EXPECT_TRUE(env.saved.empty()) << text;
    EXPECT_TRUE(env.read_ids.empty()) << text;
  }
  EXPECT_TRUE(TConfigFile::IsUsableConfigText(u"{\"SoftId\":\"x\"}"));
  EXPECT_TRUE(TConfigFile::IsUsableConfigText(u"\xFEFF{\"SoftId\":\"x\"}"));  // with a BOM
}

TEST(ConfigFileTest, PublisherSettingsFallBackToTheBuildDefaults) {
  FakeEnvironment env;
  const TConfigFile defaults(With("\"Other\":1"), true, env);
  EXPECT_EQ(defaults.ServerBaseURL, DefaultServerBaseURL());
  EXPECT_EQ(defaults.PackagePassword, DefaultPackagePassword());
  EXPECT_EQ(NormalizeServerBaseURL(DefaultServerBaseURL()), DefaultServerBaseURL());
  EXPECT_FALSE(DefaultPackagePassword().empty());

  const TConfigFile empty_values(With("\"ServerBaseURL\":\"\",\"PackagePassword\":\"\""), true,
                                 env);
  EXPECT_EQ(empty_values.ServerBaseURL, DefaultServerBaseURL());
  EXPECT_EQ(empty_values.PackagePassword, DefaultPackagePassword());

  const TConfigFile bad_url(With("\"ServerBaseURL\":\"ftp://host\""), true, env);
  EXPECT_EQ(bad_url.ServerBaseURL, DefaultServerBaseURL());
}

TEST(ConfigFileTest, ServerBaseURLNeedsHttpOrHttpsAndAHost) {
  struct Case {
    const char16_t* url;
    const char16_t* base;  // empty: refused
  } cases[] = {
      {u"http://127.0.0.1:8421", u"http://127.0.0.1:8421"},
      {u"http://127.0.0.1:8421/", u"http://127.0.0.1:8421"},
      {u"HTTPS://stats.example//", u"HTTPS://stats.example"},
      {u"https://stats.example/api/v1/", u"https://stats.example/api/v1"},
      {u"http://", u""},
      {u"http:///path", u""},
      {u"stats.example", u""},
      {u"ftp://stats.example", u""},
      {u"file:///C:/x", u""},
      {u"http://stats example", u""},
      {u"http://stats.example/?a=1", u""},
      {u"http://stats.example/#x", u""},
      {u"http://stats.example\\x", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeServerBaseURL(c.url), c.base) << Utf16ToUtf8(c.url);
  }
}

TEST(ConfigFileTest, DynamicNameComesFromTheRunningFileName) {
  FakeEnvironment env;
  env.exe_name = u"Photo Tool_Tkw12.exe";
  const TConfigFile config(With("\"Other\":1"), true, env);
  EXPECT_EQ(config.getDynamicNameFromAPPName(u"kw"), u"Photo Tool");
  EXPECT_EQ(config.getDynamicNameFromAPPName(u"zz"), u"");
}

}  // namespace
}  // namespace installer
