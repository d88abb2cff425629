MD SUB
CD SUB
MD ..\X
ECHO a > ..\..\A.TXT
COPY ..\*.* .
REN ..\A.TXT B.TXT
TYPE C:\..\B.TXT
CD ..\..\..
DIR ..\*.*
DEL .\SUB\*.*
RD SUB\..\X
CALL ..\AUTOEXEC.BAT
