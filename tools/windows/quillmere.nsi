# SPDX-License-Identifier: GPL-3.0-or-later
# Quillmere's Windows installer, made by tools/package-windows with
# makensis -DVERSION=... -DSTAGE=... -DOUTFILE=... -DICON=....
#
# One installer for every Windows from 7 on, 32-bit and 64-bit, and
# every Wine prefix: it and the programs are 32-bit, as the simulator is.
# An older Windows is told so and nothing is installed.
#
# The programs go under Program Files (on 64-bit Windows the 32-bit one,
# "Program Files (x86)") for every user. The Start-menu shortcut and the
# working folder are the installing user's: the program keeps its settings
# (the simulator's folder chosen) and its database in the folder it is
# started in, which must be writable and is one pilot's. A folder shared
# by all users would need its rights widened and two pilots would
# overwrite each other's settings; a shortcut for all users cannot start
# in a folder of each user's own that the installer cannot make for users
# it does not know. Another user of the machine runs the installer again
# (the programs are replaced, nothing else) to get a shortcut and a
# folder. The shortcut starts quillmere.exe in %LOCALAPPDATA%\Quillmere,
# which the installer creates. The uninstaller removes the programs, the
# shortcut and the Add/Remove Programs entry, never that folder: it holds
# the user's files.
Unicode true
Target x86-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include WinVer.nsh
!include FileFunc.nsh
!include LogicLib.nsh
!include x64.nsh

!define PRODUCT "Quillmere"
!define PUBLISHER "The Quillmere developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmere"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey "LegalCopyright" "GPL-3.0-or-later"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
# The finish page offers to start the program, in its working folder.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Run Quillmere"
!define MUI_FINISHPAGE_RUN_FUNCTION RunQuillmere
!insertmacro MUI_PAGE_LICENSE "${STAGE}\LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

!define TOO_OLD "Quillmere needs Windows 7 or a later Windows; this Windows is older, so nothing was installed."

Function .onInit
  ${IfNot} ${AtLeastWin7}
    MessageBox MB_OK|MB_ICONSTOP "${TOO_OLD}" /SD IDOK
    SetErrorLevel 3
    Quit
  ${EndIf}
FunctionEnd

Function RunQuillmere
  SetOutPath "$LOCALAPPDATA\${PRODUCT}"
  Exec '"$INSTDIR\quillmere.exe"'
FunctionEnd

# Release 1.1.0 was 64-bit: its programs under the 64-bit Program Files,
# its entry in the 64-bit registry. Its own uninstaller removes them (the
# working folder is the same and stays), so that one installation remains.
Function RemoveEarlier64BitInstallation
  ${IfNot} ${RunningX64}
    Return
  ${EndIf}
  SetRegView 64
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  SetRegView 32
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    DetailPrint "Removing the earlier 64-bit installation in $0"
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
FunctionEnd

Section "Quillmere"
  SetShellVarContext current
  Call RemoveEarlier64BitInstallation
  SetOutPath "$INSTDIR"
  File "${STAGE}\qmr.exe"
  File "${STAGE}\quillmere.exe"
  File "${STAGE}\README.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  # The working folder; the shortcut starts the program in it.
  CreateDirectory "$LOCALAPPDATA\${PRODUCT}"
  SetOutPath "$LOCALAPPDATA\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\quillmere.exe" "" "$INSTDIR\quillmere.exe" 0

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmere.exe"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  # The size Add/Remove Programs shows, in KiB: what was installed.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$INSTDIR\quillmere.exe"
  Delete "$INSTDIR\qmr.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  # Only when empty: whatever else is there is not ours to delete.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
