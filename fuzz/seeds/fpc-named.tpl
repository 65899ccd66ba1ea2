<COMPONENT CLASS="TShop" PROPERTIES="Title:string">
<METHOD NAME="OnCreate"><% Title := 'Shop'; %></METHOD>
<h1><% Outputstream.write(Titel); %></h1>
<VAR>i:integer;</VAR>
</COMPONENT>

%%fpc%%
3Compiling QVR_WCfuzz.pas
QVR_WCfuzz.pas(30,22) Error: Identifier not found "Titel"
QVR_WCfuzz.pas(30) Warning: through ./
QVR_WCfuzz.pas(31,1) Note: a FIFO at the unit's path
QVR_WCpipe.pas(1,1) Hint: a FIFO the only template
QVR_WCtwo.pas(1,1) Hint: two of one base name
QVR_WCother.pas(1,1) Error: in a directory below
QVR_WCpagemap.pas(1,1) Error: /proc/self/pagemap
QVR_WCstatus.pas(3,1) Error: /proc/self/status
QVR_WCfuzz.pas(2,5) and QVR_WCfuzz.pas(3) on one line
no line break at the end QVR_WCfuzz.pas(28,1)