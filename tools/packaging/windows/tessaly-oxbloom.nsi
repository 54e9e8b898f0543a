; The Windows x64 installer: the VST3 plug-in, its factory presets, the Standalone application and
; the command-line renderer, for all users, with an uninstaller registered with Windows.
;   makensis -V2 -DVERSION=1.3.1 -DSTAGE=/abs/stage -DOUTFILE=/abs/setup.exe tessaly-oxbloom.nsi
; STAGE holds tessaly-oxbloom.vst3/, presets/*.vstpreset, tessaly-oxbloom.exe, oxbloom-render.exe
; and, optionally, README.txt.

!macro RequireDefine NAME
  !ifndef ${NAME}
    !error "${NAME} is not defined: makensis -D${NAME}=..."
  !endif
!macroend
!insertmacro RequireDefine VERSION
!insertmacro RequireDefine STAGE
!insertmacro RequireDefine OUTFILE

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
; The stage's file times are not stored: the same stage gives the same installer.
SetDateSave off

!include MUI2.nsh
!include x64.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\TessalyOxbloom"
!define BUNDLE_DIR "$COMMONFILES64\VST3\tessaly-oxbloom.vst3"
; $APPDATA is ProgramData once the shell folders are the all-users ones.
!define PRESETS_DIR "$APPDATA\VST3 Presets\Tessaly DSP\Oxbloom"
!define SHORTCUT "$SMPROGRAMS\Oxbloom.lnk"
!if /FileExists "${STAGE}/README.txt"
  !define HAVE_README
!endif

Name "Oxbloom"
OutFile "${OUTFILE}"
BrandingText "Tessaly DSP"
RequestExecutionLevel admin
InstallDir "$PROGRAMFILES64\Tessaly DSP\Oxbloom"

!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Oxbloom"
VIAddVersionKey "CompanyName" "Tessaly DSP"
VIAddVersionKey "LegalCopyright" "Copyright Tessaly DSP"
VIAddVersionKey "FileDescription" "Oxbloom ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

; The uninstaller names each factory preset it deletes: the list is made from the stage here.
!tempfile PRESET_LIST
!system `export LC_ALL=C && cd "${STAGE}/presets" && for f in *.vstpreset; do \
  echo '!insertmacro DeletePreset "'"$f"'"'; done > "${PRESET_LIST}"` = 0

Function .onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

Section "Oxbloom" SecOxbloom
  ; An update replaces the whole bundle, so no file of an older version stays in it.
  RMDir /r "${BUNDLE_DIR}"
  SetOutPath "$COMMONFILES64\VST3"
  File /r "${STAGE}/tessaly-oxbloom.vst3"

  SetOutPath "${PRESETS_DIR}"
  File "${STAGE}/presets/*.vstpreset"

  SetOutPath "$INSTDIR"
  File "${STAGE}/tessaly-oxbloom.exe"
  File "${STAGE}/oxbloom-render.exe"
  !ifdef HAVE_README
    File "${STAGE}/README.txt"
  !endif
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\tessaly-oxbloom.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Oxbloom"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tessaly DSP"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tessaly-oxbloom.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB: the size of the files in this section.
  SectionGetSize ${SecOxbloom} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

!macro DeletePreset NAME
  Delete "${PRESETS_DIR}\${NAME}"
!macroend

Section "Uninstall"
  ; The bundle folder is ours alone; the VST3 folders around it are shared and stay.
  RMDir /r "${BUNDLE_DIR}"

  !include "${PRESET_LIST}"
  RMDir "${PRESETS_DIR}"
  RMDir "$APPDATA\VST3 Presets\Tessaly DSP"

  Delete "${SHORTCUT}"

  Delete "$INSTDIR\tessaly-oxbloom.exe"
  Delete "$INSTDIR\oxbloom-render.exe"
  !ifdef HAVE_README
    Delete "$INSTDIR\README.txt"
  !endif
  ; The uninstaller runs from a copy in the temporary folder, so it can delete itself.
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  RMDir "$PROGRAMFILES64\Tessaly DSP"

  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd

!delfile "${PRESET_LIST}"
