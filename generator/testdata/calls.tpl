<COMPONENT CLASS="TSky">
<METHOD NAME="Badge" PARAMETERS="const Mark: string = '<%'"><b><WEBCOMPONENT NAME="Star" CLASS="TStar" FILE="star"/></b><% if Mark <> '' then <WEBCOMPONENT NAME="Star2" CLASS="TStar" FILE="star"/> %></METHOD>
<WEBCOMPONENT NAME="Moon" CLASS="TStar" FILE="star"/>
<p>sky</p>
</COMPONENT>
