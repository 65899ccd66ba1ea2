<TYPE>
  TTone = (tnCalm, tnUrgent);
</TYPE>
<CONST>
  NL = #10;
  Headlines: array[1..3] of string = ('Rain expected', 'Market opens late', 'Bridge closed');
</CONST>
<VAR>i: Integer; tone: TTone</VAR>
<EVENT NAME="OnHeadline" PARAMETERS="Sender: TObject; Index: Integer; " PARAMS="const Text: string"/>
<EVENT NAME="OnUrgent" PARAMETERS="Index: Integer" RETURN="Boolean"/>
<METHOD NAME="Num" PARAMETERS="n: Integer" RETURN="string"><VAR>s: string</VAR><% Str(n, s); result := s; %></METHOD>
<METHOD NAME="Badge" PARAMETERS="Tone: TTone"><VAR>
  mark: Char;
  count: Integer;
</VAR><%
  if Tone = tnUrgent then
    mark := '!'
  else
    mark := '-';
  for count := 1 to 3 do
    Outputstream.write(mark);
%></METHOD>
<h1>Today's news</h1><% Outputstream.write(NL);
for i := 1 to 3 do begin
  tone := tnCalm;
  if Assigned(fOnUrgent) and fOnUrgent(i) then
    tone := tnUrgent;
  if Assigned(fOnHeadline) then
    fOnHeadline(self, i, Headlines[i]); %>
<p>[<% Badge(tone); %>] <% Outputstream.write(Num(i) + '. ' + Headlines[i]); %></p><% Outputstream.write(NL);
end; %>
<p>That's all for today. Tomorrow's edition brings the weather for the whole week, the results of the village football league, a long letter from the mayor about the new bridge, the recipes our readers sent in, and the answers to last week's puzzle, so don't forget to pick up your copy at the kiosk.</p>
