<COMPONENT CLASS="TGuestbook" USES="SysUtils,StrUtils" PROPERTIES="Host:string;Visits:Integer;Closed:Boolean">
<VAR>i: Integer; line: string</VAR>
<METHOD NAME="OnCreate"><% Host := 'O''Brien'; Visits := 3; Closed := False; %></METHOD>
<METHOD NAME="Signature" PARAMETERS="const Who: string; " PARAMS="Stars: Integer" RETURN="string"><VAR>k: Integer</VAR><%
  result := Who + ' ';
  for k := 1 to Stars do
    result := result + '*';
%></METHOD>
<METHOD NAME="Rule"><hr class="rule"/></METHOD>
<!-- the visitors' book, newest last -->
<h1 id="top">Guests of <% Outputstream.write(Host); %></h1><% Outputstream.write(#10); %>
<% if Closed then begin %><p class="note">We're closed.</p><% end else begin %>
<table border="1" cellpadding="2"><% Outputstream.write(#10);
  for i := 1 to Visits do begin
    line := Signature('Guest ' + IntToStr(i), i); %>
<tr><td><% Outputstream.write(line); %></td><td>it's lovely</td></tr><% Outputstream.write(#10);
  end; %>
</table><% Rule; %>
<% end; %>
<pre class="sig">  signed,   the host  </pre>
</COMPONENT>
