<COMPONENT CLASS="TSalesReport" USES="SysUtils" PROPERTIES="Year:Integer;Region:string">
<TYPE>
  TQuarter = 1..4;
  TFigures = array[TQuarter] of Integer;
</TYPE>
<CONST>
  Sales: array[1..4] of Integer = (120, 95, 143, 88);
  Target = 100;
</CONST>
<VAR>
  q: Integer;
  total, best: Integer;
</VAR>
<METHOD NAME="OnCreate"><% Year := 2024; Region := 'North'; %></METHOD>
<METHOD NAME="Grade" PARAMETERS="Amount: Integer" RETURN="string"><%
  case Amount div 50 of
    0, 1: result := 'low';
    2: result := 'fair';
  else
    result := 'high';
  end;
%></METHOD>
<METHOD NAME="Bar" PARAMETERS="Width: Integer"><VAR>left: Integer</VAR><%
  left := Width div 10;
  while left > 0 do begin %>#<%
    Dec(left);
  end; %></METHOD>
<h1>Sales <% Outputstream.write(IntToStr(Year)); %>, region <% Outputstream.write(Region); %></h1>
<table>
<tr><th>Quarter</th><th>Amount</th><th>Grade</th><th>Chart</th></tr><% Outputstream.write(#10);
total := 0;
best := 1;
for q := 1 to 4 do begin
  total := total + Sales[q];
  if Sales[q] > Sales[best] then
    best := q; %>
<tr><td>Q<% Outputstream.write(IntToStr(q)); %></td><td><% Outputstream.write(IntToStr(Sales[q])); %></td><td><% Outputstream.write(Grade(Sales[q])); %></td><td><% Bar(Sales[q]); %></td></tr><% Outputstream.write(#10);
end; %>
</table>
<p>Total <% Outputstream.write(IntToStr(total)); %>, best quarter Q<% Outputstream.write(IntToStr(best)); %><% if total >= 4 * Target then begin %>, above target<% end; %>.</p>
<p class="small">Figures are rounded to whole units and do not include returns, credit notes or the sales of partner shops; the quarters follow the calendar year, and the grade of each quarter is computed from its amount alone, without regard to the target or to the quarters of last year.</p>
</COMPONENT>
