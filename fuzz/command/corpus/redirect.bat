ECHO a > NUL
ECHO b >> PRN
DIR > LIST.TXT
PAUSE
CLS
A:
B:
FOO.EXE /X
ECHO
ECHO OFF
REM after the end
