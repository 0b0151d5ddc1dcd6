; The Russian installer of both programs for 64-bit Windows, made by
; packaging/windows/make-package.sh, which defines:
;   VERSION         the project's version
;   STAGE           the laid-out files, installed as they are
;   OUTFILE         the installer to write
;   REMOVE          the uninstaller's Delete and RMDir lines for them
;   SIZE_KB         their size, for "Apps & features"
;   MENU_ARGUMENTS  what the Start-menu shortcuts pass to a program
;   SETUP_ICON      the installer's icon
;   WINDOWS_MAJOR   the oldest Windows the programs run on (10)
; Installed for all users into Program Files; the shortcuts go into the
; common Start menu. The per-user working folder is the programs' own and
; stays when the package is removed. "/S" installs and uninstalls silently.
; The programs get a folder of their own: a chosen one that holds other files
; gets "\tavrel" added, and the uninstaller removes only what was installed,
; so that no file of the user's is replaced or removed.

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
!define MUI_DIRECTORYPAGE_TEXT_TOP "Программы будут установлены в указанную папку, а если в ней уже есть другие файлы — в её подпапку tavrel. Чтобы выбрать другую папку, нажмите «Обзор»."
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
; The stock title, with the product's name, takes three lines and the page
; cuts the third.
!define MUI_FINISHPAGE_TITLE "Программы tavrel ${VERSION} установлены"
!define MUI_FINISHPAGE_TEXT "Папка программ: $INSTDIR$\r$\n$\r$\nНажмите «Готово», чтобы закрыть программу установки."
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
  ; Qt 6 needs Windows 10: on an older one every start of a program would end
  ; in the loader's error. The programs' own headers ask for it too.
  GetWinVer $0 Major
  ${If} $0 < ${WINDOWS_MAJOR}
    GetWinVer $1 Minor
    StrCpy $2 "$0.$1"
    ${Select} $2
      ${Case} "6.0"
        StrCpy $3 "Windows Vista"
      ${Case} "6.1"
        StrCpy $3 "Windows 7"
      ${Case} "6.2"
        StrCpy $3 "Windows 8"
      ${Case} "6.3"
        StrCpy $3 "Windows 8.1"
      ${CaseElse}
        StrCpy $3 "Windows"
    ${EndSelect}
    MessageBox MB_ICONSTOP "Программам нужна Windows ${WINDOWS_MAJOR} или более поздняя, а на этом компьютере $3 (версия $2). Ничего не установлено." /SD IDOK
    Abort
  ${EndIf}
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

; Pushes 1 when the folder on the stack is missing or holds nothing, else 0.
Function FolderIsEmpty
  Exch $0
  Push $1
  Push $2
  Push $3
  StrCpy $3 1
  ClearErrors
  FindFirst $1 $2 "$0\*"
  ${DoUntil} ${Errors}
    ${If} $2 != "."
    ${AndIf} $2 != ".."
    ${AndIf} $2 != ""
      StrCpy $3 0
      ${ExitDo}
    ${EndIf}
    FindNext $1 $2
  ${Loop}
  FindClose $1
  StrCpy $0 $3
  Pop $3
  Pop $2
  Pop $1
  Exch $0
FunctionEnd

; Pushes 1 when $INSTDIR is fit to install into: the folder of an earlier
; installation (the one its uninstall entry names), or a missing or empty one.
Function InstallDirIsFit
  Push $0
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} $0 == $INSTDIR
    StrCpy $0 1
  ${Else}
    Push $INSTDIR
    Call FolderIsEmpty
    Pop $0
  ${EndIf}
  Exch $0
FunctionEnd

; Makes $INSTDIR a folder of the programs' own: a chosen folder that holds
; other files gets "\tavrel" added (C:\Tools becomes C:\Tools\tavrel).
; Pushes 0 when that one holds other files too, and leaves $INSTDIR as chosen.
Function OwnFolder
  Push $0
  Call InstallDirIsFit
  Pop $0
  ${If} $0 == 0
    StrCpy $0 $INSTDIR
    StrCpy $INSTDIR "$INSTDIR\tavrel"
    Call InstallDirIsFit
    Exch $1
    ${If} $1 == 0
      StrCpy $INSTDIR $0
    ${EndIf}
    StrCpy $0 $1
    Pop $1
  ${EndIf}
  Exch $0
FunctionEnd

!macro RefuseFolder FOLDER
  MessageBox MB_ICONSTOP "В папке ${FOLDER} и в её подпапке tavrel уже есть другие файлы. Выберите для программ пустую или новую папку." /SD IDOK
!macroend

Function DirectoryLeave
  Call OwnFolder
  Pop $0
  ${If} $0 == 0
    !insertmacro RefuseFolder $INSTDIR
    Abort
  ${EndIf}
FunctionEnd

; An earlier installation is removed by its own uninstaller first, so that
; none of its files that this version no longer has stays behind without an
; uninstaller that knows it.
Function RemoveEarlier
  ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$0\uninstall.exe"
    DetailPrint "Удаление прежней установки из $0"
    ; _?= runs it in place and waits for it; it cannot remove itself then.
    ExecWait '"$0\uninstall.exe" /S _?=$0'
    Delete "$0\uninstall.exe"
    RMDir "$0"
  ${EndIf}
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
  ; /D= of a silent installation passes no page.
  Call OwnFolder
  Pop $0
  ${If} $0 == 0
    !insertmacro RefuseFolder $INSTDIR
    DetailPrint "Ничего не установлено: в папке $INSTDIR и в её подпапке tavrel есть другие файлы"
    SetErrorLevel 2
    Abort
  ${EndIf}
  Call RemoveEarlier
  DetailPrint "Папка программ: $INSTDIR"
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
