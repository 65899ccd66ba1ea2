<COMPONENT CLASS="TTally">
<VAR>;;</VAR>
<METHOD NAME="Reset"><VAR> ; ;</VAR><% Outputstream.write('reset'); %></METHOD>
<METHOD NAME="Count" RETURN="Integer"><VAR>;</VAR><% result := 0; %></METHOD>
<METHOD NAME="Sum" RETURN="Integer"><VAR>;
  a: Integer;;
  ;b: Integer;
</VAR><% a := 1; b := 2; result := a + b; %></METHOD>
<p>tally</p>
</COMPONENT>
