#include "app/uninstall_folder_check.h"

#include <gtest/gtest.h>

#include <string>

namespace installer {
namespace {

TEST(ComparableFolderTest, FormsThatNameTheSameFolderCompareEqual) {
  struct Case {
    const char16_t* path;
    const char16_t* expected;
  } const cases[] = {
      {u"C:\\Users\\Ann\\AppData\\Local\\DemoApp", u"C:\\USERS\\ANN\\APPDATA\\LOCAL\\DEMOAPP"},
      {u"\"c:\\users\\ann\\DemoApp\\\"", u"C:\\USERS\\ANN\\DEMOAPP"},
      {u"C:/Users//Ann/./DemoApp/", u"C:\\USERS\\ANN\\DEMOAPP"},
      {u"C:\\Users\\Ann\\Downloads\\..\\DemoApp", u"C:\\USERS\\ANN\\DEMOAPP"},
      {u"C:\\..\\..\\Windows", u"C:\\WINDOWS"},
      {u"C:\\", u"C:"},
      {u"\\\\server\\share\\DemoApp\\", u"\\\\SERVER\\SHARE\\DEMOAPP"},
      // Only ASCII letters change: the folder names of other scripts stay.
      {u"D:\\软件\\DemoApp", u"D:\\软件\\DEMOAPP"},
      {u"", u""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComparableFolder(c.path), c.expected);
}

UninstallFolderFacts Installed(const char16_t* own_folder) {
  UninstallFolderFacts facts;
  facts.own_folder = own_folder;
  facts.uninstall_string = u"\"C:\\Users\\Ann\\AppData\\Local\\DemoApp\\unin.exe\"";
  facts.display_icon = u"\"C:\\Users\\Ann\\AppData\\Local\\DemoApp\\\\DemoApp.exe\"";
  facts.main_prog_path = u"\\";
  facts.main_prog = u"DemoApp.exe";
  facts.main_prog_present = true;
  return facts;
}

TEST(IsProductInstallFolderTest, DecidesByTheEntryThenByTheMainProgram) {
  struct Case {
    const char* name;
    UninstallFolderFacts facts;
    bool expected;
  };
  auto with = [](UninstallFolderFacts facts, auto change) {
    change(facts);
    return facts;
  };
  const char16_t kInstallDir[] = u"C:\\Users\\Ann\\AppData\\Local\\DemoApp";
  const char16_t kDownloads[] = u"C:\\Users\\Ann\\Downloads";
  const Case cases[] = {
      {"the recorded folder", Installed(kInstallDir), true},
      {"the recorded folder in other case with a trailing backslash",
       Installed(u"c:\\users\\ann\\appdata\\local\\demoapp\\"), true},
      {"the recorded folder reached through ..",
       Installed(u"C:\\Users\\Ann\\Downloads\\..\\AppData\\Local\\DemoApp"), true},
      // A saved copy next to a file that happens to share the program's name
      // is still not the install folder while the entry names another one.
      {"a downloads folder while the entry names the install folder", Installed(kDownloads), false},
      {"a subfolder of the install folder",
       Installed(u"C:\\Users\\Ann\\AppData\\Local\\DemoApp\\x"), false},
      {"a folder whose name only begins like it",
       Installed(u"C:\\Users\\Ann\\AppData\\Local\\Demo"), false},
      {"only the icon recorded, main program in a subfolder",
       with(Installed(kInstallDir),
            [](UninstallFolderFacts& f) {
              f.uninstall_string.clear();
              f.main_prog_path = u"\\bin\\";
              f.display_icon = u"\"C:\\Users\\Ann\\AppData\\Local\\DemoApp\\bin\\DemoApp.exe\"";
            }),
       true},
      {"an icon that names another program counts as no record",
       with(Installed(kDownloads),
            [](UninstallFolderFacts& f) {
              f.uninstall_string.clear();
              f.display_icon = u"\"C:\\Users\\Ann\\Downloads\\Other.exe\"";
              f.main_prog_present = false;
            }),
       false},
      {"an unquoted uninstall command",
       with(Installed(kInstallDir),
            [](UninstallFolderFacts& f) {
              f.uninstall_string = u"C:\\Users\\Ann\\AppData\\Local\\DemoApp\\unin.exe";
              f.display_icon.clear();
            }),
       true},
      {"entry gone, the folder holds the main program",
       with(Installed(kInstallDir),
            [](UninstallFolderFacts& f) {
              f.uninstall_string.clear();
              f.display_icon.clear();
            }),
       true},
      {"entry gone, no main program in the folder",
       with(Installed(kDownloads),
            [](UninstallFolderFacts& f) {
              f.uninstall_string.clear();
              f.display_icon.clear();
              f.main_prog_present = false;
            }),
       false},
      {"entry gone, a main program named like the uninstaller",
       with(Installed(kDownloads),
            [](UninstallFolderFacts& f) {
              f.uninstall_string.clear();
              f.display_icon.clear();
              f.main_prog = u"sub\\UNIN.exe";
            }),
       false},
      {"entry gone, no main program configured",
       with(Installed(kDownloads),
            [](UninstallFolderFacts& f) {
              f.uninstall_string.clear();
              f.display_icon.clear();
              f.main_prog.clear();
            }),
       false},
      {"a drive root, even when recorded",
       with(Installed(u"C:\\"),
            [](UninstallFolderFacts& f) { f.uninstall_string = u"\"C:\\unin.exe\""; }),
       false},
      {"a share root, even when it holds the main program",
       with(Installed(u"\\\\server\\share"),
            [](UninstallFolderFacts& f) {
              f.uninstall_string.clear();
              f.display_icon.clear();
            }),
       false},
      {"no folder at all", Installed(u""), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsProductInstallFolder(c.facts), c.expected) << c.name;
}

}  // namespace
}  // namespace installer
