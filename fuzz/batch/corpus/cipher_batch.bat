@ECHO OFF
IF EXIST อออQ7อออ.COM อออQ7อออ %2
ฤฤฤQ7ฤฤฤ %1 %2
