# Sourced by tests/wine/run.sh before the program starts: the display
# reports 144 pixels per inch (150 %).
"$WINE64" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f \
  >/dev/null 2>&1
