<COMPONENT CLASS="TList" PROPERTIES="Items:TStrings">
<METHOD NAME="Start" PARAMETERS="">
<VAR>n:integer</VAR>
<% n := 0; %>started
</METHOD>
<METHOD NAME="Total" PARAMS="a:integer;b:integer" RETURN="integer">
<% result := a + b; <WEBCOMPONENT NAME="Sum" CLASS="TSum" FILE="sum.tpl"/> %>
</METHOD>
<ul><% for s in Items do %><li><% Write(s); %></li></ul>
</COMPONENT>
