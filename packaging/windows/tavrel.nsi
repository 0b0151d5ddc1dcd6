; The Russian installer of both programs for 64-bit Windows, made by
; packaging/windows/make-package.sh, which defines:
;   VERSION         the project's version
;   STAGE           the laid-out files, installed as they are
;   OUTFILE         the installer to write
;   REMOVE          the uninstaller's Delete and RMDir lines for them
;   SIZE_KB         their size, for "Apps & features"
;   MENU_ARGUMENTS  what the Start-menu shortcuts pass to a program
;   SETUP_ICON      the installer's icon
; Installed for all users into Program Files; the shortcuts go into the
; common Start menu. The per-user working folder is the programs' own and
; stays when the package is removed. "/S" installs and uninstalls silently.

; A 64-bit installer: Windows' own Program Files and registry view, and it
; runs where the programs run.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include x64.nsh
!include LogicLib.nsh

!define PRODUCT "Расчёты зубофрезерования tavrel"
!define PUBLISHER "Разработчики tavrel"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\tavrel"
!define PLUNGE_ENTRY "Расчёт величины врезания"
!define LOS_ENTRY "Расчёт длины участка профилирования"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\tavrel"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1049 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1049 "FileDescription" "Установка: ${PRODUCT} ${VERSION}"
VIAddVersionKey /LANG=1049 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1049 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1049 "LegalCopyright" "© 2026 ${PUBLISHER}, GNU GPL"

!define MUI_ICON "${SETUP_ICON}"
!define MUI_UNICON "${SETUP_ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEPAGE_TITLE "Установка программ tavrel ${VERSION}"
!define MUI_WELCOMEPAGE_TEXT "Будут установлены две программы для расчётов зубофрезерования червячной фрезой: «${PLUNGE_ENTRY}» и «${LOS_ENTRY}».$\r$\n$\r$\nНажмите «Далее», чтобы продолжить."
!define MUI_LICENSEPAGE_TEXT_TOP "О лицензиях программ и библиотек, исходных текстах и рабочей папке:"
!define MUI_LICENSEPAGE_BUTTON "Далее >"
!define MUI_LICENSEPAGE_TEXT_BOTTOM "Программы свободные: их можно устанавливать и распространять на условиях этих лицензий."
!define MUI_FINISHPAGE_RUN "$INSTDIR\tavrel2.exe"
!define MUI_FINISHPAGE_RUN_PARAMETERS "${MENU_ARGUMENTS}"
!define MUI_FINISHPAGE_RUN_TEXT "Запустить «${PLUNGE_ENTRY}»"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${STAGE}\README.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_ICONSTOP "Программы собраны для 64-разрядной Windows; на этом компьютере 32-разрядная." /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  SetShellVarContext all
FunctionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; A shortcut of the common Start menu: the program with its own icon, started
; in the installation folder (the program itself goes on to its working folder).
!macro Shortcut ENTRY PROGRAM DESCRIPTION
  SetOutPath "$INSTDIR"
  CreateShortcut "$SMPROGRAMS\${ENTRY}.lnk" "$INSTDIR\${PROGRAM}" "${MENU_ARGUMENTS}" \
    "$INSTDIR\${PROGRAM}" 0 SW_SHOWNORMAL "" "${DESCRIPTION}"
!macroend

Section "tavrel" Main
  SectionIn RO
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  !insertmacro Shortcut "${PLUNGE_ENTRY}" "tavrel2.exe" \
    "Рациональная величина радиального врезания червячной фрезы, с протоколом расчёта"
  !insertmacro Shortcut "${LOS_ENTRY}" "tavrel.exe" \
    "Длина участка профилирования Los при зубофрезеровании червячной фрезой"

  ; "Apps & features" (Programs and Features)
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\tavrel2.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Readme" "$INSTDIR\README.txt"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Exactly what was installed; the per-user working folder is not touched.
Section "Uninstall"
  Delete "$SMPROGRAMS\${PLUNGE_ENTRY}.lnk"
  Delete "$SMPROGRAMS\${LOS_ENTRY}.lnk"
  !include "${REMOVE}"
  Delete "$INSTDIR\uninstall.exe"
  ; Out of the folder, so that it can go.
  SetOutPath "$TEMP"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
