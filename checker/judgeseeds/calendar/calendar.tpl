<COMPONENT CLASS="TWeekday" PROPERTIES="Index:Integer">
<CONST>DayNames: array[0..6] of string = ('Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun');</CONST>
<span class="day"><% Outputstream.write(DayNames[Index mod 7]); %></span>
</COMPONENT>
<COMPONENT CLASS="TMonth" PROPERTIES="Days:Integer;FirstDay:Integer">
<VAR>d, col: Integer</VAR>
<METHOD NAME="OnCreate"><% Days := 30; FirstDay := 2; Head.Index := FirstDay; %></METHOD>
<METHOD NAME="Cell" PARAMETERS="Day: Integer"><td><% if Day > 0 then Outputstream.write(Chr(Ord('0') + Day div 10) + Chr(Ord('0') + Day mod 10)); %></td></METHOD>
<pre>Mo Tu We Th Fr Sa Su</pre>
<p>Starts on <WEBCOMPONENT NAME="Head" CLASS="TWeekday"/></p>
<table class="month"><tr><%
  col := 0;
  for d := 1 - FirstDay to Days do begin
    Cell(d);
    Inc(col);
    if col = 7 then begin
      col := 0; %></tr><% Outputstream.write(#10); %><tr><%
    end;
  end;
%></tr></table>
<script type="text/javascript">
  function pick(day) {
    document.title = 'Day ' + day;
  }
</script>
</COMPONENT>
