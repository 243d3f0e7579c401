#include "app/config_file.h"

#include <nlohmann/json.hpp>

#include "app/source_attribution.h"
#include "common/string_util.h"
#include "common/text.h"

#ifndef INSTALLER_DEFAULT_SERVER_BASE_URL
#error "INSTALLER_DEFAULT_SERVER_BASE_URL comes from the build"
#endif
#ifndef INSTALLER_DEFAULT_PACKAGE_PASSWORD
#error "INSTALLER_DEFAULT_PACKAGE_PASSWORD comes from the build"
#endif

namespace installer {

namespace {

using Json = nlohmann::json;

Json Parse(const std::u16string& text) {
  return Json::parse(Utf16ToUtf8(text), /*cb=*/nullptr, /*allow_exceptions=*/false);
}

std::u16string ReadText(const Json& config, const char* name) {
  const auto member = config.find(name);
  if (member == config.end())
    return std::u16string();
  if (member->is_string())
    return Utf8ToUtf16(member->get_ref<const std::string&>());
  return Utf8ToUtf16(member->dump(-1, ' ', false, Json::error_handler_t::replace));
}

bool ReadBool(const Json& config, const char* name) {
  const auto member = config.find(name);
  if (member == config.end())
    return false;
  switch (member->type()) {
    case Json::value_t::boolean:
      return member->get<bool>();
    case Json::value_t::number_integer:
      return member->get<int64_t>() != 0;
    case Json::value_t::number_unsigned:
      return member->get<uint64_t>() != 0;
    case Json::value_t::number_float:
      return member->get<double>() != 0.0;
    case Json::value_t::string:
      return !member->get_ref<const std::string&>().empty();
    case Json::value_t::object:
    case Json::value_t::array:
      return true;
    default:  // null, and the parser's internal kinds
      return false;
  }
}

bool StartsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix) {
  return text.size() >= prefix.size() &&
         AsciiUpperCase(text.substr(0, prefix.size())) == AsciiUpperCase(prefix);
}

}  // namespace

std::u16string DefaultServerBaseURL() {
  return u"" INSTALLER_DEFAULT_SERVER_BASE_URL;
}

std::u16string DefaultPackagePassword() {
  return u"" INSTALLER_DEFAULT_PACKAGE_PASSWORD;
}

std::u16string NormalizeServerBaseURL(const std::u16string& url) {
  std::u16string base = url;
  while (!base.empty() && base.back() == u'/')
    base.pop_back();
  size_t host_start = 0;
  if (StartsWithIgnoringCase(base, u"http://")) {
    host_start = 7;
  } else if (StartsWithIgnoringCase(base, u"https://")) {
    host_start = 8;
  } else {
    return std::u16string();
  }
  // Queries are appended to the base, so it must not carry its own.
  for (char16_t c : base) {
    if (c <= u' ' || c == u'?' || c == u'#' || c == u'\\')
      return std::u16string();
  }
  const size_t host_end = base.find(u'/', host_start);
  if (host_end == host_start || host_start == base.size())
    return std::u16string();
  return base;
}

bool TConfigFile::IsUsableConfigText(const std::u16string& configFileData) {
  const Json config = Parse(configFileData);
  return config.is_object() && !ReadText(config, "SoftId").empty();
}

TConfigFile::TConfigFile(const std::u16string& configFileData,
                         bool bInstallMode,
                         ConfigEnvironment& env)
    : FbInstallMode(bInstallMode),
      ServerBaseURL(DefaultServerBaseURL()),
      PackagePassword(DefaultPackagePassword()),
      exe_file_name_(env.ExeFileName()) {
  const Json config = Parse(configFileData);
  if (!config.is_object() || ReadText(config, "SoftId").empty())
    return;

  SoftId = ReadText(config, "SoftId");
  Title = ReadText(config, "Title");
  Version = ReadText(config, "Version");

  // The attribution needs SoftId, so it comes before everything else.
  if (FbInstallMode) {
    FromSource = ReadText(config, "FromSource");
    if (FromSource.empty())
      GetSourceFromExeName(exe_file_name_, FromSource, FromKeywordID);
    env.SaveSource(SoftId, FromSource, FromKeywordID);
  } else {
    FromSource = env.ReadSource(SoftId);
  }

  BigTitle = ReadText(config, "BigTitle");
  Description = ReadText(config, "Description");
  MainProg = ReadText(config, "MainProg");
  MainProgPath = ReadText(config, "MainProgPath");
  ShortcutName = ReadText(config, "ShortcutName");
  OpenWebsiteAfterInstall = ReadText(config, "OpenWebsiteAfterInstall");
  OpenWebsiteAfterUninstall = ReadText(config, "OpenWebsiteAfterUninstall");
  ProgramDirName = ReadText(config, "ProgramDirName");

  XPSupported = ReadBool(config, "XPSupported");

  RegDllName = ReadText(config, "RegDllName");
  RegDllName2 = ReadText(config, "RegDllName2");
  RegDllName3 = ReadText(config, "RegDllName3");
  ProductURL = ReadText(config, "ProductURL");

  RunAsAdmin = ReadBool(config, "RunAsAdmin");
  RunAtStartup = ReadBool(config, "RunAtStartup");
  ServiceExeFileName = ReadText(config, "ServiceExeFileName");
  StartupByService = ReadBool(config, "StartupByService");
  ServiceName = ReadText(config, "ServiceName");
  ServiceDisplayName = ReadText(config, "ServiceDisplayName");
  AfterInstBat1 = ReadText(config, "AfterInstBat1");
  AfterInstBat2 = ReadText(config, "AfterInstBat2");
  DotNetCheck = ReadBool(config, "DotNetCheck");
  DotNetVerRequired = ReadText(config, "DotNetVerRequired");

  // Only these two placeholders are known; the folders are asked for only
  // when one is used.
  const auto expand = [&env](std::u16string text) {
    if (StrContains(u"%APPDATA%", AsciiUpperCase(text))) {
      text = StrReplaceAll(text, u"%appdata%", env.AppDataDir(), /*case_sensitive=*/false);
    }
    if (StrContains(u"%LOCALAPPDATA%", AsciiUpperCase(text))) {
      text = StrReplaceAll(text, u"%localappdata%", env.LocalAppDataDir(),
                           /*case_sensitive=*/false);
    }
    return text;
  };
  ConfigPathForUinstall = expand(ReadText(config, "ConfigPathForUinstall"));
  ConfigFileDeletedBeforeInstall = expand(ReadText(config, "ConfigFileDeletedBeforeInstall"));

  StrSplit(AssociatedExts, ReadText(config, "AssociatedExts"), u'|');

  ProtocalRootKeyName = ReadText(config, "ProtocalRootKeyName");
  Protocalname = ReadText(config, "Protocalname");
  AutoStartInstall = ReadBool(config, "AutoStartInstall");

  const std::u16string base_url = NormalizeServerBaseURL(ReadText(config, "ServerBaseURL"));
  if (!base_url.empty())
    ServerBaseURL = base_url;
  const std::u16string password = ReadText(config, "PackagePassword");
  if (!password.empty())
    PackagePassword = password;
}

bool TConfigFile::isValidSourceFound() const {
  return FromSource != kNoSource;
}

std::u16string TConfigFile::getDynamicNameFromAPPName(const std::u16string& keyword) const {
  return DynamicNameFromExeName(exe_file_name_, keyword);
}

}  // namespace installer
