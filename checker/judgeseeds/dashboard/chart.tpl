<COMPONENT CLASS="TChart" PROPERTIES="Points:Integer">
<VAR>p: Integer</VAR>
<METHOD NAME="OnDestroy"><!-- chart released --></METHOD>
<svg width="100" height="20"><% for p := 1 to Points do begin %><rect x="<% Outputstream.write(Chr(Ord('0') + p)); %>0" width="8" height="<% Outputstream.write(Chr(Ord('0') + p)); %>"/><% end; %></svg>
</COMPONENT>
