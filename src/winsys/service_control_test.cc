#include "winsys/service_control.h"

#include <windows.h>

#include <memory>
#include <vector>

#include "common/wide.h"
#include "gtest/gtest.h"
#include "winsys/scoped_generic.h"
#include "winsys/testing/test_files.h"

namespace installer {
namespace {

constexpr char16_t kName[] = u"InstallerTestService";

struct Config {
  std::u16string binary_path;
  std::u16string display_name;
  DWORD start_type = 0;
  DWORD service_type = 0;
  std::u16string account;
};

Config ReadConfig(const std::u16string& name) {
  Config config;
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE service = ::OpenServiceW(manager, W(name), SERVICE_QUERY_CONFIG);
  DWORD needed = 0;
  ::QueryServiceConfigW(service, nullptr, 0, &needed);
  std::vector<char> buffer(needed + 64);
  auto* qsc = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
  if (service && ::QueryServiceConfigW(service, qsc, static_cast<DWORD>(buffer.size()), &needed)) {
    config.binary_path = FromW(qsc->lpBinaryPathName);
    config.display_name = FromW(qsc->lpDisplayName);
    config.start_type = qsc->dwStartType;
    config.service_type = qsc->dwServiceType;
    config.account = FromW(qsc->lpServiceStartName);
  }
  if (service)
    ::CloseServiceHandle(service);
  if (manager)
    ::CloseServiceHandle(manager);
  return config;
}

void SetDemandStart(const std::u16string& name) {
  SC_HANDLE manager = ::OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
  SC_HANDLE service = ::OpenServiceW(manager, W(name), SERVICE_CHANGE_CONFIG);
  ::ChangeServiceConfigW(service, SERVICE_NO_CHANGE, SERVICE_DEMAND_START, SERVICE_NO_CHANGE,
                         nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  ::CloseServiceHandle(service);
  ::CloseServiceHandle(manager);
}

// Counts the timer ticks a window receives, to see that a wait handles messages.
class TickingWindow {
 public:
  TickingWindow() {
    WNDCLASSW window_class = {};
    window_class.lpfnWndProc = &TickingWindow::Proc;
    window_class.hInstance = ::GetModuleHandleW(nullptr);
    window_class.lpszClassName = L"InstallerTestTicks";
    ::RegisterClassW(&window_class);
    window_ = ::CreateWindowW(L"InstallerTestTicks", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              window_class.hInstance, nullptr);
    ::SetTimer(window_, 1, 100, nullptr);
  }
  ~TickingWindow() { ::DestroyWindow(window_); }
  static int ticks;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_TIMER)
      ++ticks;
    return ::DefWindowProcW(window, message, wparam, lparam);
  }
  HWND window_ = nullptr;
};
int TickingWindow::ticks = 0;

class ServiceControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = dir_.path() + u"\\with blanks\\test service.exe";
    CopyHelperProgram(u"winsys_test_service.exe", program_);
  }
  void TearDown() override {
    RemoveService(kName);
    WaitUntil([] { return !ServiceExists(kName); }, 10000);
  }

  ScopedTempDir dir_;
  std::u16string program_;
};

TEST_F(ServiceControlTest, InstallRegistersQuotedAutoStartServiceOnce) {
  ASSERT_FALSE(ServiceExists(kName));
  ASSERT_TRUE(InstallService(kName, u"Test Service", program_));
  EXPECT_TRUE(ServiceExists(kName));
  Config config = ReadConfig(kName);
  EXPECT_EQ(config.binary_path, u"\"" + program_ + u"\"");
  EXPECT_EQ(config.display_name, u"Test Service");
  EXPECT_EQ(config.start_type, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_EQ(config.service_type & SERVICE_WIN32_OWN_PROCESS,
            static_cast<DWORD>(SERVICE_WIN32_OWN_PROCESS));

  // An installed service keeps its configuration.
  SetDemandStart(kName);
  EXPECT_TRUE(InstallService(kName, u"Other Name", u"C:\\other.exe"));
  config = ReadConfig(kName);
  EXPECT_EQ(config.binary_path, u"\"" + program_ + u"\"");
  EXPECT_EQ(config.display_name, u"Test Service");
  EXPECT_EQ(config.start_type, static_cast<DWORD>(SERVICE_DEMAND_START));
}

TEST_F(ServiceControlTest, StartSwitchesToAutoAndRunsThatProgram) {
  ASSERT_TRUE(InstallService(kName, u"Test Service", program_));
  SetDemandStart(kName);
  EXPECT_TRUE(StartServiceAuto(kName));
  EXPECT_EQ(ReadConfig(kName).start_type, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_TRUE(WaitUntil([&] { return FileExists(program_ + u".ran"); }, 10000));

  SetDemandStart(kName);
  EXPECT_FALSE(StartServiceAuto(kName));  // already running: the request is refused
  EXPECT_EQ(ReadConfig(kName).start_type, static_cast<DWORD>(SERVICE_AUTO_START));
  EXPECT_FALSE(StartServiceAuto(u"NoSuchInstallerService"));
}

TEST_F(ServiceControlTest, StopWaitsForSlowServiceHandlingMessages) {
  ASSERT_TRUE(InstallService(kName, u"Test Service", program_));
  ASSERT_TRUE(StartServiceAuto(kName));
  ASSERT_TRUE(WaitUntil([&] { return FileExists(program_ + u".ran"); }, 10000));
  ::Sleep(300);  // let it report running

  TickingWindow window;
  TickingWindow::ticks = 0;
  ULONGLONG start = ::GetTickCount64();
  EXPECT_TRUE(StopService(kName));
  const ULONGLONG stop_ms = ::GetTickCount64() - start;
  EXPECT_GE(stop_ms, 2900u);
  EXPECT_LE(stop_ms, 5500u);
  EXPECT_GE(TickingWindow::ticks, 10) << "window messages were not handled while waiting";
  RecordProperty("stop_ms", static_cast<int>(stop_ms));

  start = ::GetTickCount64();
  EXPECT_FALSE(StopService(kName));  // not running
  EXPECT_LT(::GetTickCount64() - start, 500u);
  EXPECT_FALSE(StopService(u"NoSuchInstallerService"));
}

TEST_F(ServiceControlTest, RemoveDeletesServiceAndIgnoresUnknownNames) {
  ASSERT_TRUE(InstallService(kName, u"Test Service", program_));
  ASSERT_TRUE(StartServiceAuto(kName));
  RemoveService(u"NoSuchInstallerService");
  EXPECT_TRUE(ServiceExists(kName));
  RemoveService(kName);
  EXPECT_TRUE(WaitUntil([] { return !ServiceExists(kName); }, 10000));
}

}  // namespace
}  // namespace installer
