<COMPONENT CLASS="TOrders" USES="SysUtils" PROPERTIES="Count:Integer">
<VAR>i: Integer; s: string</VAR>
<METHOD NAME="Hello" PARAMETERS="Who: string"><VAR>i: Integer</VAR><% for i := 1 to 2 do %><b>Hi</b></METHOD>
<METHOD NAME="Total" PARAMETERS="a: Integer; " PARAMS="b: Integer" RETURN="Integer"><VAR>
  sum: Integer;
</VAR><%
  sum := a + b;
  result := sum;
%></METHOD>
<METHOD NAME="onCreate"></METHOD>
<METHOD NAME="Badge"><WEBCOMPONENT NAME="Star" CLASS="TStar" FILE="star"/><% if Count > 0 then begin %>
<WEBCOMPONENT NAME="Star2" CLASS="TStar" FILE="star"/>
<% end; %></METHOD>
<h1>Orders</h1>
<% if Count = 0 then %><p>None</p>
Total: <% Outputstream.write(IntToStr(Count)); %> items, don't panic
<% for i := 1 to Count do begin %>
  <li>Order <WEBCOMPONENT NAME="Line" CLASS="TLine" FILE="line"/></li>
<% <WEBCOMPONENT NAME="Line2" CLASS="TLine" FILE="line"/> end; %>
<p>This paragraph is long enough that the markup before the next code block gets cut at thirty-nine characters.</p><% s := 'x'; %>
</COMPONENT>
Plain text outside, it's the main component.
